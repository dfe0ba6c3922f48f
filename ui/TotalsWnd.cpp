#include "TotalsWnd.h"

#include "DayChart.h"
#include "Handlers.h"
#include "KanaTable.h"
#include "PracticeSession.h"
#include "TotalsText.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace siloma {

namespace {

// A label whose text can be selected and copied, as the list's entries can
// (Ctrl+C), without becoming a stop of the Tab order.
QLabel* figuresLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAccessibleName(name);
    return label;
}

// A syllabary's table (of rows) with its name above it, in column of grid from
// row on, named for screen readers and reached from the name by its buddy.
KanaTable* namedTable(const QString& name, bool katakana, KanaTable::Rows rows, QGridLayout& grid, int row,
                      QWidget* parent)
{
    auto* label = new QLabel(name, parent);
    auto* table = new KanaTable(katakana ? Syllabary::Katakana : Syllabary::Hiragana, rows, parent);
    table->setAccessibleName(name);
    label->setBuddy(table);
    const int column = katakana ? 1 : 0;
    grid.addWidget(label, row, column);
    grid.addWidget(table, row + 1, column, Qt::AlignLeft | Qt::AlignTop);
    return table;
}

} // namespace

QColor TotalsWnd::shadeFor(std::uint32_t recentRight, std::uint32_t recentAnswers)
{
    if (recentAnswers == 0)
        return QColor(Qt::white);
    if (recentRight >= recentAnswers)
        return QColor(222, 242, 222);
    const double share = 0.25 + 0.75 * static_cast<double>(recentAnswers - recentRight) / recentAnswers;
    const auto channel = [share](int light, int deep) { return static_cast<int>(light + (deep - light) * share + 0.5); };
    return QColor(channel(255, 200), channel(255, 30), channel(255, 30));
}

TotalsWnd::TotalsWnd(HistorySummary summary, ClearHistory clearHistory, QWidget* parent)
    : QDialog(parent), clearHistory_(std::move(clearHistory))
{
    setWindowTitle(QStringLiteral("Итоги"));
    confirmReset = [](QWidget* owner) {
        return QMessageBox::question(owner, QStringLiteral("Итоги"),
                                     QStringLiteral("Сбросить все итоги? Их нельзя будет вернуть."),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    auto* layout = new QVBoxLayout(this);
    // The window is as large as what it shows, never smaller.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    tally_ = figuresLabel(QStringLiteral("Эта тренировка"), this);
    layout->addWidget(tally_);
    notKept_ = figuresLabel(QStringLiteral("Ответы не сохраняются"), this);
    // A long reason (a deep folder's path) wraps rather than widening the window.
    notKept_->setWordWrap(true);
    layout->addWidget(notKept_);

    auto* grid = new QGridLayout;
    daysLabel_ = new QLabel(this);
    chart_ = new DayChart(this);
    daysLabel_->setBuddy(chart_);
    grid->addWidget(daysLabel_, 0, 0, 1, 2);
    grid->addWidget(chart_, 1, 0, 1, 2, Qt::AlignLeft);
    for (const bool katakana : {false, true})
        (katakana ? katakana_ : hiragana_) = namedTable(katakana ? QStringLiteral("Катакана")
                                                                 : QStringLiteral("Хирагана"),
                                                        katakana, KanaTable::Rows::Syllables, *grid, 2, this);
    const QString weakestName = QStringLiteral("Слабее всего: ошибки в последних ответах");
    auto* weakestLabel = new QLabel(weakestName, this);
    weakest_ = new QListWidget(this);
    weakest_->setAccessibleName(weakestName);
    weakest_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    weakestLabel->setBuddy(weakest_);
    grid->addWidget(weakestLabel, 0, 2);
    // The yōon sit in the room under the weakest list: the seed's tables are
    // taller than the list, so the window does not grow for them, and each
    // syllabary's yōon stay beside the other's as the seed's tables do.
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(weakest_, 0, Qt::AlignLeft);
    yoonBox_ = new QWidget(this);
    auto* yoonGrid = new QGridLayout(yoonBox_);
    yoonGrid->setContentsMargins(0, 0, 0, 0);
    for (const bool katakana : {false, true})
        (katakana ? katakanaYoon_ : hiraganaYoon_) = namedTable(katakana ? QStringLiteral("Сочетания катаканы")
                                                                         : QStringLiteral("Сочетания хираганы"),
                                                                katakana, KanaTable::Rows::Yoon, *yoonGrid, 0, yoonBox_);
    // Shown once a yōon has answers: a learner who never chose them sees the
    // window as it has always been.
    yoonBox_->hide();
    rightColumn->addWidget(yoonBox_, 0, Qt::AlignLeft);
    rightColumn->addStretch(1);
    grid->addLayout(rightColumn, 1, 2, 3, 1);
    grid->setRowStretch(3, 1);
    // The figures in a widget of their own, so that on a screen too small for
    // them they can be put in a scroll area (fitToScreen).
    content_ = new QWidget(this);
    grid->setContentsMargins(0, 0, 0, 0);
    content_->setLayout(grid);
    layout->addWidget(content_);

    auto* buttons = new QDialogButtonBox(this);
    drill_ = buttons->addButton(QStringLiteral("&Только частые ошибки"), QDialogButtonBox::ActionRole);
    reset_ = buttons->addButton(QStringLiteral("&Сбросить"), QDialogButtonBox::ResetRole);
    QPushButton* close = buttons->addButton(QStringLiteral("&Закрыть"), QDialogButtonBox::RejectRole);
    for (QPushButton* button : {drill_, reset_})
        button->setAutoDefault(false);
    close->setDefault(true);
    connect(drill_, &QPushButton::clicked, this, [this] {
        drillMostMissed_ = true;
        accept();
    });
    bindHandler(reset_, &QPushButton::clicked, this, &TotalsWnd::ResetClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The tables first, as the window has always had them, the yōon's after the
    // seed's, then the weakest, the chart and the buttons. Hidden, the yōon's
    // tables take no stop.
    setTabOrder(hiragana_, katakana_);
    setTabOrder(katakana_, hiraganaYoon_);
    setTabOrder(hiraganaYoon_, katakanaYoon_);
    setTabOrder(katakanaYoon_, weakest_);
    setTabOrder(weakest_, chart_);
    setTabOrder(chart_, drill_);
    hiragana_->setFocus();
    showSummary(std::move(summary));
    fitToScreen();
}

void TotalsWnd::fitToScreen()
{
    const QScreen* shown = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    if (shown == nullptr || scrollArea_ != nullptr)
        return;
    // Room for the window manager's frame and title bar: the window's own
    // title bar height twice, and a frame's width each side.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QSize room = shown->availableGeometry().size() - QSize(2 * title / 3, 2 * title);
    const QSize whole = sizeHint();
    if (whole.width() <= room.width() && whole.height() <= room.height())
        return;
    // Too large for the screen (a 1366 x 768 one at 120 dpi): the figures
    // scroll, and the rest of the window stays as it is.
    const QSize figures = content_->sizeHint();
    const QSize around = whole - figures;
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    delete layout()->replaceWidget(content_, area); // the item that held content_
    area->setWidget(content_);
    content_->resize(figures);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    area->setFixedSize(std::min(figures.width() + bar, room.width() - around.width()),
                       std::min(figures.height() + bar, room.height() - around.height()));
    scrollArea_ = area;
}

QTableWidget* TotalsWnd::table(bool katakana) const
{
    return kanaTable(katakana);
}

void TotalsWnd::showSummary(HistorySummary summary)
{
    summary_ = std::move(summary);
    tally_->setText(runText(summary_.run));
    notKept_->setText(QStringLiteral("Ответы этой тренировки не сохраняются: ")
                      + QString::fromStdString(summary_.notKeptReason));
    notKept_->setVisible(!summary_.kept);
    daysLabel_->setText(daysCaption(summary_.days));
    chart_->setDays(summary_.days);

    std::map<int, const KanaSummary*> byItem;
    for (const KanaSummary& kana : summary_.kana)
        byItem[kana.kana.bothItem()] = &kana;
    bool anyYoon = false;
    for (const KanaSummary& kana : summary_.kana)
        anyYoon = anyYoon || (kana.kana.isYoon() && kana.answers > 0);
    for (const bool katakana : {false, true}) {
        for (const bool yoon : {false, true}) {
            KanaTable* table = yoon ? yoonTable(katakana) : kanaTable(katakana);
            for (int row = yoon ? RowCount : 0; row < (yoon ? AllRowCount : RowCount); ++row) {
                const Kana kana{katakana ? Syllabary::Katakana : Syllabary::Hiragana, static_cast<std::uint8_t>(row)};
                const auto found = byItem.find(kana.bothItem());
                const KanaSummary* figures = found == byItem.end() ? nullptr : found->second;
                table->describe(row,
                                figures == nullptr ? shadeFor(0, 0)
                                                   : shadeFor(figures->recentRight, figures->recentAnswers),
                                cellText(kana, figures));
            }
        }
    }
    yoonBox_->setVisible(anyYoon);

    weakest_->clear();
    for (const Kana& kana : summary_.weakest) {
        const auto found = byItem.find(kana.bothItem());
        if (found != byItem.end())
            weakest_->addItem(weakestLine(*found->second));
        else
            weakest_->addItem(kanaName(kana));
    }
    if (weakest_->count() == 0)
        weakest_->addItem(QStringLiteral("Ошибок пока нет"));
    fitWeakestList();

    drill_->setEnabled(!summary_.weakest.empty());
    bool anyAnswer = summary_.run != Tally{} || !summary_.kana.empty();
    for (const DaySummary& day : summary_.days)
        anyAnswer = anyAnswer || day.answers > 0;
    reset_->setEnabled(clearHistory_ && anyAnswer);
}

void TotalsWnd::fitWeakestList()
{
    // As wide as the longest line and as tall as all the lines (at most
    // PracticeSession::MostMissedCount, and never fewer rows than that, so the
    // window keeps its size), measured as the list lays them out: no date hidden
    // behind a scroll bar.
    int width = 0;
    for (int i = 0; i < weakest_->count(); ++i)
        width = std::max(width, weakest_->sizeHintForIndex(weakest_->model()->index(i, 0)).width());
    const int row = weakest_->sizeHintForRow(0);
    const int rows = std::max(weakest_->count(), static_cast<int>(PracticeSession::MostMissedCount));
    const int frame = 2 * weakest_->frameWidth();
    const int margin = fontMetrics().averageCharWidth();
    weakest_->setFixedSize(width + frame + 2 * margin, rows * row + frame);
}

void TotalsWnd::ResetClick(QObject*)
{
    if (!clearHistory_ || !confirmReset || !confirmReset(this))
        return;
    // Shown only once cleared: a failure leaves the history on screen as it is.
    showSummary(clearHistory_());
}

} // namespace siloma
