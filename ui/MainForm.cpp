#include "MainForm.h"

#include "Application.h"
#include "ButtonKeys.h"
#include "Density.h"
#include "ErrorDisplay.h"
#include "FixedFrame.h"
#include "GlyphSheets.h"
#include "Handlers.h"
#include "HelpWndUnit.h"
#include "HiraganaUnit.h"
#include "IniFile.h"
#include "KatakanaUnit.h"
#include "PracticeMenu.h"
#include "PracticeSettings.h"
#include "RowsDialog.h"
#include "RusSyllables.h"
#include "StartupTrace.h"
#include "TotalsWnd.h"
#include "VerdictText.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

using siloma::ShowOrderKind;
using siloma::SymbolSetKind;

namespace {

constexpr Qt::WindowFlags mainWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | siloma::fixedFrame;

// A stored choice: its low 8 bits, and anything above 2 is 2.
template <class Choice>
Choice storedChoice(std::int32_t value)
{
    const auto low = static_cast<std::uint8_t>(value);
    return static_cast<Choice>(low > 2 ? 2 : low);
}

// A table window is shown where it was left (or where the window system puts a
// new window, the first time), raised and activated; it is never made twice.
void showTableWindow(TableWindow* table)
{
    if (table == nullptr) // FormCreate failed before making it
        return;
    table->present();
}

} // namespace

TMainFormWnd::TMainFormWnd(siloma::ShuffledOrders& orders, QWidget* parent)
    : QDialog(parent, mainWindowFlags),
      HiraganaList(siloma::hiraganaGlyphs()),
      KatakanaList(siloma::afterStartupMark(siloma::katakanaGlyphs(), "glyph image lists")),
      cycle_(*this, orders)
{
    siloma::startupMark("screen-reader notice");
    setupUi(this);
    // Only a group's selected item is a tab stop, so the first focus goes to the
    // selected item of SymbolSet, the first control of the tab order.
    SymbolSet->bindItems();
    ShowFirst->bindItems();
    siloma::startupMark("main window layout");
    siloma::applyScreenDensity(*this);
    // The glyph area stays square where rounding to logical pixels made its edges differ.
    const int glyphSide = std::min(SymbolDisplay->width(), SymbolDisplay->height());
    SymbolDisplay->resize(glyphSide, glyphSide);
    // The labels are sized to their text: Qt's text may need a few pixels more.
    for (QLabel* label : {Label1, Label2})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    setFixedSize(size());
    siloma::acceptPlainEnterOnly(*this);
    setWindowIcon(QIcon(QPixmap::fromImage(siloma::programIcon())));

    using siloma::bindHandler;
    bindHandler(ShowNextBtn, &QPushButton::clicked, this, &TMainFormWnd::ShowNextBtnClick);
    bindHandler(SymbolSet, &siloma::RadioGroup::itemSelected, this, &TMainFormWnd::SymbolSetClick);
    bindHandler(ShowFirst, &siloma::RadioGroup::itemSelected, this, &TMainFormWnd::ShowFirstClick);
    bindHandler(ExitBtn, &QPushButton::clicked, this, &TMainFormWnd::ExitBtnClick);
    bindHandler(HelpBtn, &QPushButton::clicked, this, &TMainFormWnd::HelpBtnClick);
    bindHandler(ShowHiraBtn, &QPushButton::clicked, this, &TMainFormWnd::ShowHiraBtnClick);
    bindHandler(ShowKataBtn, &QPushButton::clicked, this, &TMainFormWnd::ShowKataBtnClick);
    plainPronFont_ = RusPron->font();
    plainPronPalette_ = RusPron->palette();
    rightPronPalette_ = wrongPronPalette_ = plainPronPalette_;
    rightPronPalette_.setColor(QPalette::Text, QColor(0, 110, 0));
    wrongPronPalette_.setColor(QPalette::Text, QColor(190, 0, 0));
    practiceMenu_ = new siloma::PracticeMenu(*this);
    bindHandler(practiceMenu_, &siloma::PracticeMenu::optionsChosen, this, &TMainFormWnd::PracticeMenuClick);
    bindHandler(practiceMenu_, &siloma::PracticeMenu::notKnownChosen, this, &TMainFormWnd::NotKnownClick);
    bindHandler(practiceMenu_->rows, &QAction::triggered, this, &TMainFormWnd::RowsClick);
    bindHandler(practiceMenu_->totals, &QAction::triggered, this, &TMainFormWnd::TotalsClick);
    cycle_.addVerdictListener(*this);
    cycle_.addVerdictListener(progress_);
    if (auto* application = siloma::Application::instance())
        connect(application, &siloma::Application::saveBeforeSessionEnds, this, &TMainFormWnd::saveAll);
    siloma::startupMark("main window density");

    siloma::guard([this] { FormCreate(this); });
}

TMainFormWnd::~TMainFormWnd()
{
    siloma::guard([this] { FormDestroy(this); });
    siloma::guard([this] { saveProgress(); });
}

void TMainFormWnd::FormCreate(QObject*)
{
    {
        const siloma::IniFile settings(SettingsFileName);
        // Every key in one pass: a large file is read once.
        std::vector<siloma::IniFile::Key> keys = {{"Main", "Selected", 2}, {"Main", "Show", 0}};
        keys.insert(keys.end(), siloma::StoredPracticeKeys.begin(), siloma::StoredPracticeKeys.end());
        const std::vector<std::int32_t> values = settings.ReadIntegers(keys);
        cycle_.SelectedSet = storedChoice<SymbolSetKind>(values[0]);
        cycle_.ShowOrder = storedChoice<ShowOrderKind>(values[1]);
        const siloma::StoredPractice practice =
            siloma::storedPracticeOf(std::span(values).subspan<2, siloma::StoredPracticeKeyCount>());
        cycle_.Practice = practice.options;
        rowsKept_ = practice.rows.has_value();
        rows_ = practice.rows.value_or(siloma::RowChoice());
        cycle_.Items = siloma::ItemFilter::ofRows(rows_);
    }
    practiceMenu_->setOptions(cycle_.Practice);
    siloma::startupMark("settings read");
    progress_.load();
    if (!progress_.notice().empty()) {
        // Told once the window is up, as the learner will look for it there.
        const QString notice = QString::fromStdString(progress_.notice());
        QTimer::singleShot(0, this, [notice] { siloma::showErrorBox(notice); });
    }
    SymbolSet->setItemIndex(static_cast<int>(cycle_.SelectedSet));
    ShowFirst->setItemIndex(static_cast<int>(cycle_.ShowOrder));
    SetPronText({});
    // The cycle starts with neither face shown; ClearSymbol whitens the glyph area.
    cycle_.ClearSymbol();
    describeCard();
    siloma::startupMark("controls set");
    FullList.appendAll(HiraganaList);
    FullList.appendAll(KatakanaList);
    siloma::startupMark("full image list");
    HiraganaWnd = new THiraganaDisplayWnd(this);
    siloma::startupMark("hiragana table window");
    KatakanaWnd = new TKatakanaDisplayWnd(this);
    siloma::startupMark("katakana table window");
}

void TMainFormWnd::FormDestroy(QObject*)
{
    saveSettings();
    delete std::exchange(HiraganaWnd, nullptr);
    delete std::exchange(KatakanaWnd, nullptr);
}

void TMainFormWnd::saveSettings()
{
    siloma::IniFile settings(SettingsFileName);
    settings.WriteInteger("Main", "Selected", static_cast<int>(cycle_.SelectedSet));
    settings.WriteInteger("Main", "Show", static_cast<int>(cycle_.ShowOrder));
    if (practiceTouched_)
        siloma::writePracticeOptions(settings, cycle_.Practice);
    if (rowsKept_)
        siloma::writeChosenRows(settings, rows_);
}

void TMainFormWnd::saveProgress()
{
    // Additions that are on are in use, even in a run that graded nothing.
    if (cycle_.Practice.anyOn())
        progress_.keep();
    progress_.save();
}

void TMainFormWnd::saveAll()
{
    siloma::guard([this] { saveSettings(); });
    siloma::guard([this] { saveProgress(); });
}

void TMainFormWnd::ShowNextBtnClick(QObject*)
{
    drawn_ = {};
    verdictSaid_.clear();
    if (cycle_.awaitingAnswer())
        cycle_.CheckAnswer(RusPron->text().toStdString());
    else
        cycle_.NextStep();
    followCard();
    describeCard();
    notice_.say(verdictSaid_.isEmpty() ? cardAnnouncement({shownSet_, shownSyllable_, shownReading()}, drawn_)
                                       : verdictSaid_);
}

void TMainFormWnd::PracticeMenuClick(QObject*)
{
    cycle_.Practice = practiceMenu_->options();
    practiceTouched_ = true;
    followCard();
}

void TMainFormWnd::NotKnownClick(QObject*)
{
    verdictSaid_.clear();
    cycle_.MarkNotKnown();
    followCard();
    notice_.say(verdictSaid_);
}

void TMainFormWnd::SymbolSetClick(QObject*)
{
    cycle_.SelectedSet = static_cast<SymbolSetKind>(static_cast<std::uint8_t>(SymbolSet->itemIndex()));
}

void TMainFormWnd::ShowFirstClick(QObject*)
{
    cycle_.ShowOrder = static_cast<ShowOrderKind>(static_cast<std::uint8_t>(ShowFirst->itemIndex()));
    followCard();
}

void TMainFormWnd::ExitBtnClick(QObject*)
{
    if (auto* application = siloma::Application::instance())
        application->Terminate();
}

void TMainFormWnd::HelpBtnClick(QObject*)
{
    {
        // A fresh window for each opening, with no owner window, so that it is
        // centred on the screen; exec() blocks every other window of the program.
        THelpWnd help;
        help.exec();
    }
    ShowNextBtn->setFocus();
}

void TMainFormWnd::ShowHiraBtnClick(QObject*)
{
    ShowNextBtn->setFocus();
    showTableWindow(HiraganaWnd);
}

void TMainFormWnd::ShowKataBtnClick(QObject*)
{
    ShowNextBtn->setFocus();
    showTableWindow(KatakanaWnd);
}

void TMainFormWnd::RowsClick(QObject*)
{
    RowsDialog dialog(rows_, this);
    if (dialog.exec() == QDialog::Accepted) {
        rows_ = dialog.rows();
        rowsKept_ = true;
        mostMissedOnly_ = false;
        cycle_.Items = siloma::ItemFilter::ofRows(rows_);
        progress_.keep();
    }
    ShowNextBtn->setFocus();
}

void TMainFormWnd::TotalsClick(QObject*)
{
    // A learner who looks at the progress wants it kept.
    progress_.keep();
    TotalsWnd totals(progress_.progress(), this);
    totals.exec();
    if (totals.drillMostMissed()) {
        mostMissedOnly_ = true;
        cycle_.Items = siloma::ItemFilter::ofItems(progress_.progress().mostMissed(TotalsWnd::MostMissedCount));
    }
    ShowNextBtn->setFocus();
}

void TMainFormWnd::reject()
{
    ExitBtn->click();
}

void TMainFormWnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event); // not QDialog's, which centres the window
}

void TMainFormWnd::contextMenuEvent(QContextMenuEvent* event)
{
    practiceMenu_->popup(event->globalPos());
    event->accept();
}

void TMainFormWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QWidget* focus = focusWidget() != nullptr ? focusWidget() : this;
        practiceMenu_->popup(focus->mapToGlobal(focus->rect().center()));
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMainFormWnd::SetPronText(std::string_view text)
{
    if (std::exchange(pronMarked_, false))
        RusPron->setPalette(plainPronPalette_);
    if (std::exchange(pronShrunk_, false))
        RusPron->setFont(plainPronFont_);
    RusPron->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    drawn_.reading = !text.empty();
}

void TMainFormWnd::FillSymbolArea()
{
    SymbolDisplay->fillWhite();
    shownSet_.clear();
    shownSyllable_.clear();
}

const siloma::ImageList& TMainFormWnd::imageList(siloma::GlyphListName name) const
{
    switch (name) {
    case siloma::GlyphListName::Hiragana: return HiraganaList;
    case siloma::GlyphListName::Katakana: return KatakanaList;
    case siloma::GlyphListName::Full: return FullList;
    }
    throw std::invalid_argument("imageList: no such glyph list");
}

void TMainFormWnd::DrawListImage(siloma::GlyphListName list, int n)
{
    SymbolDisplay->drawListImage(imageList(list), n);
    const std::string_view reading = siloma::readingOf(static_cast<std::uint8_t>(n));
    shownSet_ = siloma::syllabaryOf(list, n) == siloma::Syllabary::Katakana ? QStringLiteral("Катакана")
                                                                             : QStringLiteral("Хирагана");
    shownSyllable_ = QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size()));
    drawn_.glyph = true;
}

void TMainFormWnd::onShown(std::uint8_t, siloma::GlyphListName) {}

void TMainFormWnd::onVerdict(const siloma::CardVerdict& verdict)
{
    if (verdict.selfGraded && verdict.right)
        return; // the learner went on: nothing to show or say
    markReading(verdictShown(verdict, cycle_.curPron()), verdict.right);
    verdictSaid_ = verdictAnnouncement(verdict, cycle_.curPron());
}

void TMainFormWnd::markReading(const QString& text, bool right)
{
    RusPron->setPalette(right ? rightPronPalette_ : wrongPronPalette_);
    // A reading with the learner's answer beside it may not fit at the box's size:
    // its font is made smaller in steps of a tenth until it does. The reading
    // alone always fits (the box is made for the longest), and is not measured:
    // measuring a text costs more than the rest of a press.
    if (text != QString::fromStdString(cycle_.curPron())) {
        QFont font = plainPronFont_;
        const int room = RusPron->contentsRect().width() - 2 * RusPron->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
        const int width = QFontMetrics(font).horizontalAdvance(text);
        if (width > room) {
            // The width follows the size: the steps are counted from the first
            // measure, and a text that rounding leaves too wide takes one more.
            int pixels = QFontInfo(font).pixelSize();
            int steps = static_cast<int>(std::ceil(std::log(double(room) / width) / std::log(0.9)));
            for (; pixels > 8 && (steps > 0 || QFontMetrics(font).horizontalAdvance(text) > room); --steps) {
                pixels = pixels * 9 / 10;
                font.setPixelSize(pixels);
            }
            RusPron->setFont(font);
            pronShrunk_ = true;
        }
    }
    RusPron->setText(text);
    RusPron->setCursorPosition(0);
    pronMarked_ = true;
}

QString TMainFormWnd::shownReading() const
{
    return cycle_.pronShown() ? QString::fromStdString(cycle_.curPron()) : QString();
}

void TMainFormWnd::followCard()
{
    const bool typing = cycle_.awaitingAnswer();
    if (RusPron->isReadOnly() == typing) {
        RusPron->setReadOnly(!typing);
        if (typing)
            RusPron->setFocus();
        else if (RusPron->hasFocus())
            ShowNextBtn->setFocus();
    }
    practiceMenu_->notKnown->setEnabled(cycle_.Practice.anyOn() && cycle_.canMarkNotKnown());
}

void TMainFormWnd::describeCard()
{
    // Each change is an event that a screen reader may speak: only real changes are sent.
    const auto describe = [](QWidget* control, const QString& description) {
        if (control->accessibleDescription() != description)
            control->setAccessibleDescription(description);
    };
    const QString glyph = shownSet_.isEmpty() ? QString() : shownSet_ + QStringLiteral(": ") + shownSyllable_;
    describe(SymbolDisplay, glyph.isEmpty() ? QStringLiteral("Пусто") : glyph);
    const QString reading = shownReading();
    describe(ShowNextBtn, (glyph.isEmpty() ? QStringLiteral("Символа нет") : glyph)
                              + (reading.isEmpty() ? QStringLiteral(", чтения нет") : ", чтение: " + reading));
}
