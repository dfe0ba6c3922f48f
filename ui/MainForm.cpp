#include "MainForm.h"

#include "AdditionsMenu.h"
#include "Application.h"
#include "ButtonKeys.h"
#include "CardAnnouncement.h"
#include "ChoiceText.h"
#include "Density.h"
#include "DrillStateText.h"
#include "ErrorDisplay.h"
#include "FixedFrame.h"
#include "FontSetup.h"
#include "GlyphChoiceRow.h"
#include "GlyphSheets.h"
#include "GroupsDialog.h"
#include "Handlers.h"
#include "HelpWndUnit.h"
#include "HiraganaUnit.h"
#include "KatakanaUnit.h"
#include "LinesLabel.h"
#include "ScopedApplicationFont.h"
#include "StartupTrace.h"
#include "TotalsWnd.h"
#include "YoonTableUnit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

using siloma::ShowOrderKind;
using siloma::SymbolSetKind;

namespace {

constexpr Qt::WindowFlags mainWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                            | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                            | Qt::WindowCloseButtonHint | siloma::fixedFrame;

// A table window is shown where it was left (or where the window system puts a
// new window, the first time), raised and activated; it is never made twice.
// While an answer is typed the main window keeps the keyboard.
void showTableWindow(TableWindow* table, bool keepFocus)
{
    if (table == nullptr) // FormCreate failed before making it
        return;
    if (keepFocus)
        table->presentWithoutFocus();
    else
        table->present();
}

} // namespace

TMainFormWnd::TMainFormWnd(siloma::ShuffledOrders& orders, QWidget* parent)
    : QDialog(parent, mainWindowFlags), session_(*this, orders)
{
    siloma::startupMark("screen-reader notice");
    {
        // The reading box, a line edit, lays its empty text out in the application's
        // font as it is made: while the layout is built, that is the labels' font at
        // the size the density gives them, which they load next anyway (see
        // ScopedApplicationFont.h). The layout's design fonts: the window's 8 points,
        // the labels' 10.
        QFont labels = QApplication::font();
        labels.setFamilies({siloma::TahomaFamily});
        labels.setPixelSize(siloma::screenDensityPixelSize(*this, QFont(siloma::TahomaFamily, 8), 10));
        const siloma::ScopedApplicationFont layoutFont(labels);
        setupUi(this);
    }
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
    narrowWidth_ = width();
    plainHeight_ = height();
    siloma::acceptPlainEnterOnly(*this);
    setWindowIcon(QIcon(QPixmap::fromImage(siloma::programIcon())));

    using siloma::bindHandler;
    // A handler that may change what the settings file keeps marks it unsaved as it
    // starts and once it has returned: a save while it waits in a dialog of its own
    // (the session's end) comes before the change that the dialog brings.
    const auto bindChange = [this](auto* sender, auto signal, void (TMainFormWnd::*handler)(QObject*)) {
        const auto markUnsaved = [this] { settingsUnsaved_ = true; };
        connect(sender, signal, this, markUnsaved);
        bindHandler(sender, signal, this, handler);
        connect(sender, signal, this, markUnsaved);
    };
    bindChange(ShowNextBtn, &QPushButton::clicked, &TMainFormWnd::ShowNextBtnClick);
    bindChange(SymbolSet, &siloma::RadioGroup::itemSelected, &TMainFormWnd::SymbolSetClick);
    bindChange(ShowFirst, &siloma::RadioGroup::itemSelected, &TMainFormWnd::ShowFirstClick);
    bindHandler(ExitBtn, &QPushButton::clicked, this, &TMainFormWnd::ExitBtnClick);
    bindHandler(HelpBtn, &QPushButton::clicked, this, &TMainFormWnd::HelpBtnClick);
    bindHandler(ShowHiraBtn, &QPushButton::clicked, this, &TMainFormWnd::ShowHiraBtnClick);
    bindHandler(ShowKataBtn, &QPushButton::clicked, this, &TMainFormWnd::ShowKataBtnClick);
    pronLook_.emplace(*RusPron);
    // Where a new learner looks first: how to find the additions. (Only here: a
    // tool tip on the reading box would become what a screen reader says of it.)
    SymbolDisplay->setToolTip(QStringLiteral("Дополнения: правая кнопка мыши, клавиша меню или Shift+F10"));
    for (QAbstractButton* control : findChildren<QAbstractButton*>())
        control->installEventFilter(this);
    additionsMenu_ = new siloma::AdditionsMenu(*this);
    bindChange(additionsMenu_, &siloma::AdditionsMenu::additionsChosen, &TMainFormWnd::AdditionsMenuClick);
    bindChange(additionsMenu_, &siloma::AdditionsMenu::notKnownChosen, &TMainFormWnd::NotKnownClick);
    bindChange(additionsMenu_->groups, &QAction::triggered, &TMainFormWnd::GroupsClick);
    bindChange(additionsMenu_->totals, &QAction::triggered, &TMainFormWnd::TotalsClick);
    bindHandler(additionsMenu_->yoonHiraganaTable, &QAction::triggered, this, &TMainFormWnd::ShowYoonHiraClick);
    bindHandler(additionsMenu_->yoonKatakanaTable, &QAction::triggered, this, &TMainFormWnd::ShowYoonKataClick);
    if (auto* application = siloma::Application::instance())
        connect(application, &siloma::Application::saveBeforeSessionEnds, this, &TMainFormWnd::saveAll);
    siloma::startupMark("main window density");

    siloma::guard([this] { FormCreate(this); });
}

TMainFormWnd::~TMainFormWnd()
{
    // The progress first: at the end of the desktop session the system may end
    // the process at any moment, and the progress is what the learner could not
    // make again.
    siloma::guard([this] { session_.saveProgress(); });
    siloma::guard([this] { FormDestroy(this); });
}

void TMainFormWnd::FormCreate(QObject*)
{
    session_.start();
    additionsMenu_->setAdditions(session_.additions());
    siloma::startupMark("settings read");
    SymbolSet->setItemIndex(static_cast<int>(session_.cycle().SelectedSet));
    ShowFirst->setItemIndex(static_cast<int>(session_.cycle().ShowOrder));
    fitGlyphArea();
    SetPronText({});
    // The cycle starts with neither face shown; clearing whitens the glyph area.
    session_.clearCard();
    describeCard();
    showDrillState(session_.drillState());
    siloma::startupMark("controls set");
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
    delete std::exchange(YoonHiraganaWnd, nullptr);
    delete std::exchange(YoonKatakanaWnd, nullptr);
}

void TMainFormWnd::saveAll()
{
    siloma::guard([this] { session_.saveProgress(); });
    siloma::guard([this] { saveSettings(); });
}

void TMainFormWnd::saveSettings()
{
    if (!settingsUnsaved_)
        return;
    session_.saveSettings();
    settingsUnsaved_ = false;
}

void TMainFormWnd::ShowNextBtnClick(QObject*)
{
    showPress(session_.press(RusPron->text().toStdString()));
}

void TMainFormWnd::AdditionsMenuClick(QObject*)
{
    session_.changeAdditions(additionsMenu_->additions());
    followCard();
    showDrillState(session_.drillState());
    showChoiceRow();
}

void TMainFormWnd::GlyphChoiceClick(QObject* Sender)
{
    if (choiceRow_ == nullptr || !session_.awaitingPick())
        return; // a click on the row after its verdict
    showPress(session_.pick(choiceRow_->placeOf(Sender)));
}

void TMainFormWnd::NotKnownClick(QObject*)
{
    showPress(session_.markNotKnown());
}

void TMainFormWnd::SymbolSetClick(QObject*)
{
    session_.chooseSet(static_cast<SymbolSetKind>(static_cast<std::uint8_t>(SymbolSet->itemIndex())));
    showDrillState(session_.drillState());
}

void TMainFormWnd::ShowFirstClick(QObject*)
{
    session_.chooseOrder(static_cast<ShowOrderKind>(static_cast<std::uint8_t>(ShowFirst->itemIndex())));
    followCard();
    showDrillState(session_.drillState());
    showChoiceRow();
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
    focusCard();
}

void TMainFormWnd::ShowHiraBtnClick(QObject*)
{
    focusCard();
    showTableWindow(HiraganaWnd, session_.awaitingAnswer());
}

void TMainFormWnd::ShowKataBtnClick(QObject*)
{
    focusCard();
    showTableWindow(KatakanaWnd, session_.awaitingAnswer());
}

void TMainFormWnd::ShowYoonHiraClick(QObject*)
{
    if (YoonHiraganaWnd == nullptr)
        YoonHiraganaWnd = new TYoonDisplayWnd(TableKana::Hiragana, this);
    focusCard();
    showTableWindow(YoonHiraganaWnd, session_.awaitingAnswer());
}

void TMainFormWnd::ShowYoonKataClick(QObject*)
{
    if (YoonKatakanaWnd == nullptr)
        YoonKatakanaWnd = new TYoonDisplayWnd(TableKana::Katakana, this);
    focusCard();
    showTableWindow(YoonKatakanaWnd, session_.awaitingAnswer());
}

void TMainFormWnd::GroupsClick(QObject*)
{
    siloma::GroupsDialog dialog(session_.groups(), this);
    if (dialog.exec() == QDialog::Accepted)
        session_.chooseGroups(dialog.groups());
    fitGlyphArea();
    showDrillState(session_.drillState());
    focusCard();
}

void TMainFormWnd::TotalsClick(QObject*)
{
    siloma::TotalsWnd totals(
        session_.historySummary(), [this] { return session_.clearHistory(); }, this);
    tellLater(session_.takeHistoryNotice());
    totals.exec();
    if (totals.drillMostMissed())
        session_.drillMostMissed();
    fitGlyphArea();
    showDrillState(session_.drillState());
    focusCard();
}

void TMainFormWnd::reject()
{
    // Esc and the close box arrive here, so they leave by the same path as the exit button instead
    // of merely closing the dialog.
    ExitBtn->click();
}

void TMainFormWnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event); // not QDialog's, which centres the window
}

void TMainFormWnd::contextMenuEvent(QContextMenuEvent* event)
{
    additionsMenu_->popup(event->globalPos());
    event->accept();
}

void TMainFormWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        QWidget* focus = focusWidget() != nullptr ? focusWidget() : this;
        additionsMenu_->popup(focus->mapToGlobal(focus->rect().center()));
        event->accept();
        return;
    }
    const int digit = event->key() - Qt::Key_1;
    if (digit >= 0 && digit < siloma::ChoiceCount && session_.awaitingPick()
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        siloma::guard([&] { GlyphChoiceClick(choiceRow_->button(digit)); });
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMainFormWnd::SetPronText(std::string_view text)
{
    pronLook_->showPlain(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TMainFormWnd::FillSymbolArea()
{
    SymbolDisplay->fillWhite();
}

const siloma::ImageList& TMainFormWnd::imageList(siloma::GlyphListName name) const
{
    if (glyphLists_ == nullptr) {
        auto lists = std::make_unique<GlyphLists>(GlyphLists{siloma::hiraganaGlyphs(), siloma::katakanaGlyphs(), {}});
        lists->FullList.appendAll(lists->HiraganaList);
        lists->FullList.appendAll(lists->KatakanaList);
        glyphLists_ = std::move(lists);
    }
    switch (name) {
    case siloma::GlyphListName::Hiragana: return glyphLists_->HiraganaList;
    case siloma::GlyphListName::Katakana: return glyphLists_->KatakanaList;
    case siloma::GlyphListName::Full: return glyphLists_->FullList;
    case siloma::GlyphListName::YoonHiragana:
    case siloma::GlyphListName::YoonKatakana:
    case siloma::GlyphListName::YoonFull: {
        const std::optional<siloma::ImageList>& yoon = name == siloma::GlyphListName::YoonHiragana   ? yoonHiraganaList_
                                                       : name == siloma::GlyphListName::YoonKatakana ? yoonKatakanaList_
                                                                                                     : yoonFullList_;
        if (!yoon)
            throw std::logic_error("imageList: the yōon lists are not made yet");
        return *yoon;
    }
    }
    throw std::invalid_argument("imageList: no such glyph list");
}

void TMainFormWnd::DrawListImage(siloma::GlyphListName list, int n)
{
    if (list == siloma::GlyphListName::YoonHiragana || list == siloma::GlyphListName::YoonKatakana
        || list == siloma::GlyphListName::YoonFull) {
        if (!yoonFullList_) {
            yoonHiraganaList_ = siloma::hiraganaYoonGlyphs();
            yoonKatakanaList_ = siloma::katakanaYoonGlyphs();
            yoonFullList_.emplace();
            yoonFullList_->appendAll(*yoonHiraganaList_);
            yoonFullList_->appendAll(*yoonKatakanaList_);
        }
        SymbolDisplay->drawYoonImage(imageList(list), n);
        return;
    }
    SymbolDisplay->drawListImage(imageList(list), n);
}

void TMainFormWnd::fitGlyphArea()
{
    const siloma::CardCycle& cycle = session_.cycle();
    const bool wide = cycle.Items.admitsYoon(SymbolSetKind::Both);
    if (wide == SymbolDisplay->wide())
        return;
    const int step = wide ? SymbolDisplay->height() : -SymbolDisplay->height();
    const int edge = SymbolDisplay->geometry().right() + 1;
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow() && control != SymbolDisplay && control->x() >= edge)
            control->move(control->x() + step, control->y());
    SymbolDisplay->resize(SymbolDisplay->width() + step, SymbolDisplay->height());
    SymbolDisplay->setWide(wide);
    setFixedSize(width() + step, height());
    if (cycle.symbolShown() && cycle.curList())
        DrawListImage(*cycle.curList(),
                      siloma::imageOfItem(siloma::setOfList(*cycle.curList()), cycle.curIndex()).image);
}

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The card on screen in words: the glyph's syllabary and syllable while it is
// drawn, the reading while it is shown.
CardOnScreen cardOnScreen(const siloma::CardCycle& cycle)
{
    CardOnScreen card;
    if (cycle.symbolShown()) {
        const siloma::Kana kana = cycle.curKana();
        card.glyphSet = kana.syllabary == siloma::Syllabary::Katakana ? QStringLiteral("Катакана")
                                                                      : QStringLiteral("Хирагана");
        card.syllable = fromUtf8(kana.reading());
    }
    if (cycle.pronShown())
        card.reading = fromUtf8(cycle.curPron());
    return card;
}

} // namespace

void TMainFormWnd::showPress(const siloma::PressResult& result)
{
    if (result.verdict)
        pronLook_->showVerdict(*result.verdict, session_.cycle().curPron());
    followCard();
    showChoiceRow();
    // Worked out once a press: it walks the pass.
    const siloma::DrillState state = session_.drillState();
    showDrillState(state);
    describeCard();
    const std::optional<siloma::GlyphChoice>& choice = session_.glyphChoice();
    const bool picked = result.verdict && choice && !result.verdict->selfGraded;
    QString said = picked           ? pickAnnouncement(*choice, session_.pickedPlace())
                   : result.verdict ? verdictAnnouncement(*result.verdict, session_.cycle().curPron())
                                    : cardAnnouncement(cardOnScreen(session_.cycle()), result.drawn);
    if (!result.verdict) {
        // What the press put on screen, then what the card asks of the learner.
        if (const QString asked = drillStateAnnouncement(state); !asked.isEmpty() && !said.isEmpty())
            said += QStringLiteral(", ") + asked;
        if (session_.awaitingPick() && !said.isEmpty())
            said += QStringLiteral(". ") + choiceAnnouncement(*choice);
    }
    notice_.say(said);
    tellLater(result.notice);
}

void TMainFormWnd::tellLater(const std::string& notice)
{
    if (notice.empty())
        return;
    // Told once the press is drawn and said, in a box of its own.
    const QString text = QString::fromStdString(notice);
    QTimer::singleShot(0, this, [text] { siloma::showNoticeBox(text); });
}

void TMainFormWnd::showDrillState(const siloma::DrillState& state)
{
    const QString text = drillStateText(state);
    if (drillState_ == nullptr) {
        if (text.isEmpty())
            return;
        // The free corner left of the glyph area, (8, 8)-(228, 94) of the window's
        // 645 pixel wide design, scaled as the window is.
        const double scale = narrowWidth_ / 645.0;
        // (Its lines are laid out once each: a new card changes one or two.)
        drillState_ = new siloma::LinesLabel(this);
        drillState_->setGeometry(qRound(8 * scale), qRound(8 * scale), qRound(220 * scale), qRound(86 * scale));
        drillState_->setAccessibleName(QStringLiteral("Состояние тренировки"));
    }
    if (drillState_->text() != text)
        drillState_->setText(text);
    drillState_->setVisible(!text.isEmpty());
}

void TMainFormWnd::showChoiceRow()
{
    const std::optional<siloma::GlyphChoice>& choice = session_.glyphChoice();
    const bool shown = choice && session_.additions().pickGlyph;
    if (!shown) {
        if (choiceRow_ != nullptr && !choiceRow_->isHidden()) {
            if (choiceRow_->isAncestorOf(focusWidget()))
                ShowNextBtn->setFocus();
            choiceRow_->hide();
            setFixedSize(width(), plainHeight_);
        }
        return;
    }
    // Below the design's area: buttons 96 pixels wide of the 645 pixel wide
    // design, 8 apart, the card's glyph in each between a line of the window's
    // text (and 2 pixels) above it and one below.
    const double scale = narrowWidth_ / 645.0;
    const int margin = qRound(8 * scale);
    if (choiceRow_ == nullptr) {
        const int line = fontMetrics().height() + qRound(2 * scale);
        choiceRow_ = new siloma::GlyphChoiceRow(qRound(96 * scale), SymbolDisplay->width(), line, margin, this);
        for (int place = 0; place < siloma::ChoiceCount; ++place) {
            QAbstractButton* button = choiceRow_->button(place);
            button->installEventFilter(this);
            siloma::bindHandler(button, &QAbstractButton::clicked, this, &TMainFormWnd::GlyphChoiceClick);
        }
        // After "Выход" in the tab order: the controls the learner knows come first.
        QWidget::setTabOrder(ExitBtn, choiceRow_->button(0));
        for (int place = 1; place < siloma::ChoiceCount; ++place)
            QWidget::setTabOrder(choiceRow_->button(place - 1), choiceRow_->button(place));
    }
    if (choiceRow_->shownChoice() != choice)
        choiceRow_->showChoice(*choice, imageList(siloma::GlyphListName::Hiragana),
                               imageList(siloma::GlyphListName::Katakana));
    const bool picking = session_.awaitingPick();
    choiceRow_->setPicking(picking);
    if (!picking)
        choiceRow_->showVerdict(session_.pickedPlace());
    if (choiceRow_->isHidden()) {
        // Centred under the window as wide as it is now (wider with the yōon).
        choiceRow_->move((width() - choiceRow_->width()) / 2, plainHeight_);
        setFixedSize(width(), plainHeight_ + choiceRow_->height() + margin);
        choiceRow_->show();
    }
}

void TMainFormWnd::focusCard()
{
    (session_.awaitingAnswer() ? static_cast<QWidget*>(RusPron) : ShowNextBtn)->setFocus();
}

bool TMainFormWnd::eventFilter(QObject* watched, QEvent* event)
{
    // A click on another control while the answer is typed leaves the keyboard
    // with the reading box (the click still does what it does); Tab still moves on.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason
        && session_.awaitingAnswer())
        QTimer::singleShot(0, this, [this] {
            if (session_.awaitingAnswer()) // the click may have judged it meanwhile
                RusPron->setFocus();
        });
    return QDialog::eventFilter(watched, event);
}

void TMainFormWnd::followCard()
{
    const bool typing = session_.awaitingAnswer();
    if (RusPron->isReadOnly() == typing) {
        RusPron->setReadOnly(!typing);
        if (typing)
            RusPron->setFocus();
        else if (RusPron->hasFocus())
            ShowNextBtn->setFocus();
    }
    additionsMenu_->notKnown->setEnabled(session_.mayMarkNotKnown());
}

void TMainFormWnd::describeCard()
{
    // Each change is an event that a screen reader may speak: only real changes are sent.
    const auto describe = [](QWidget* control, const QString& description) {
        if (control->accessibleDescription() != description)
            control->setAccessibleDescription(description);
    };
    const CardOnScreen card = cardOnScreen(session_.cycle());
    const QString glyph = card.glyphSet.isEmpty() ? QString() : card.glyphSet + QStringLiteral(": ") + card.syllable;
    describe(SymbolDisplay, glyph.isEmpty() ? QStringLiteral("Пусто") : glyph);
    describe(ShowNextBtn, (glyph.isEmpty() ? QStringLiteral("Символа нет") : glyph)
                              + (card.reading.isEmpty() ? QStringLiteral(", чтения нет") : ", чтение: " + card.reading));
}
