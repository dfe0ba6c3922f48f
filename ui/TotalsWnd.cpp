#include "TotalsWnd.h"

#include "PracticeSession.h"

#include "GroupChoice.h"
#include "RusSyllables.h"
#include "RussianPlural.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace siloma {

namespace {

constexpr int columns = 5;
// Room around a cell's text, each side.
constexpr int cellMargin = 6;

QString kanaOf(int item)
{
    const char32_t c = Kana::ofItem(SymbolSetKind::Both, static_cast<std::uint8_t>(item)).codePoint();
    return QString::fromUcs4(&c, 1);
}

QString readingOf(int item)
{
    const std::string_view reading = Kana::ofItem(SymbolSetKind::Both, static_cast<std::uint8_t>(item)).reading();
    return QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size()));
}

// The counts, each with its noun in the form that agrees with it.
QString cards(std::uint32_t count)
{
    return countOf(count, QStringLiteral("карточка"), QStringLiteral("карточки"), QStringLiteral("карточек"));
}

QString shows(std::uint32_t count)
{
    return countOf(count, QStringLiteral("показ"), QStringLiteral("показа"), QStringLiteral("показов"));
}

QString misses(std::uint32_t count)
{
    return countOf(count, QStringLiteral("ошибка"), QStringLiteral("ошибки"), QStringLiteral("ошибок"));
}

// What a cell says to a screen reader and in its tool tip.
QString cellText(int item, const ItemCounts& counts)
{
    if (counts.shown == 0 && counts.missed == 0 && counts.right == 0)
        return QStringLiteral("%1 %2: ещё не было").arg(kanaOf(item), readingOf(item));
    return QStringLiteral("%1 %2: %3, %4 верно, %5")
        .arg(kanaOf(item), readingOf(item), shows(counts.shown))
        .arg(counts.right)
        .arg(misses(counts.missed));
}

// The width of the longest reading ("ди/дзи") in a font: what the cells are
// measured by, so that no reading is cut short at any density.
int widestReading(const QFontMetrics& metrics)
{
    int widest = 0;
    for (int item = 0; item < RowCount; ++item)
        widest = std::max(widest, metrics.horizontalAdvance(readingOf(item)));
    return widest;
}

QTableWidget* kanaTable(const QString& name, QWidget* parent)
{
    auto* table = new QTableWidget(GroupCount, columns, parent);
    const int cellWidth = widestReading(table->fontMetrics()) + 2 * cellMargin;
    const int cellHeight = 2 * table->fontMetrics().height();
    table->setAccessibleName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setDefaultSectionSize(cellWidth);
    table->verticalHeader()->setDefaultSectionSize(cellHeight);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The whole table at once where the screen has room for it.
    table->setMinimumWidth(cellWidth * columns + 2 * table->frameWidth());
    table->setMinimumHeight(cellHeight * GroupCount + 2 * table->frameWidth());
    return table;
}

} // namespace

QColor TotalsWnd::shadeFor(std::uint32_t missed, std::uint32_t mostMissed)
{
    if (missed == 0 || mostMissed == 0)
        return QColor(Qt::white);
    // From a light rose for one miss to a deep red for the most missed.
    const double share = 0.25 + 0.75 * static_cast<double>(missed) / static_cast<double>(mostMissed);
    const auto channel = [share](int light, int deep) { return static_cast<int>(light + (deep - light) * share + 0.5); };
    return QColor(channel(255, 200), channel(255, 30), channel(255, 30));
}

TotalsWnd::TotalsWnd(Progress& progress, QWidget* parent) : QDialog(parent), progress_(progress)
{
    setWindowTitle(QStringLiteral("Итоги"));
    confirmReset = [](QWidget* owner) {
        return QMessageBox::question(owner, QStringLiteral("Итоги"),
                                     QStringLiteral("Сбросить все итоги? Их нельзя будет вернуть."),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    auto* layout = new QVBoxLayout(this);
    tally_ = new QLabel(this);
    // The count can be selected and copied, as the list's entries can (Ctrl+C),
    // without becoming a stop of the Tab order.
    tally_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tally_->setAccessibleName(QStringLiteral("Эта тренировка"));
    layout->addWidget(tally_);

    auto* pictures = new QHBoxLayout;
    for (const bool katakana : {false, true}) {
        auto* column = new QVBoxLayout;
        const QString name = katakana ? QStringLiteral("Катакана") : QStringLiteral("Хирагана");
        auto* label = new QLabel(name, this);
        QTableWidget* table = kanaTable(name, this);
        label->setBuddy(table);
        column->addWidget(label);
        column->addWidget(table);
        pictures->addLayout(column);
        (katakana ? katakana_ : hiragana_) = table;
    }
    auto* listColumn = new QVBoxLayout;
    auto* listLabel = new QLabel(QStringLiteral("Чаще всего ошибки"), this);
    mostMissed_ = new QListWidget(this);
    mostMissed_->setAccessibleName(QStringLiteral("Чаще всего ошибки"));
    // As narrow as keeps the window on a small screen: a long line scrolls.
    mostMissed_->setMinimumWidth(300);
    listLabel->setBuddy(mostMissed_);
    listColumn->addWidget(listLabel);
    listColumn->addWidget(mostMissed_);
    pictures->addLayout(listColumn);
    layout->addLayout(pictures);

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
    connect(reset_, &QPushButton::clicked, this, &TotalsWnd::resetClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    showProgress();
}

void TotalsWnd::showProgress()
{
    const Tally& tally = progress_.tally();
    tally_->setText(QStringLiteral("Эта тренировка: %1, %2 верно, %3")
                        .arg(cards(tally.shown))
                        .arg(tally.right)
                        .arg(misses(tally.missed)));
    const std::uint32_t most = progress_.maxMissed();
    for (const bool katakana : {false, true}) {
        QTableWidget* table = this->table(katakana);
        table->clearContents();
        for (int t = 0; t < GroupCount; ++t) {
            const Group& group = Groups[static_cast<std::size_t>(t)];
            for (int c = 0; c < columns; ++c) {
                auto* cell = new QTableWidgetItem;
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                if (c < group.count) {
                    const int item = group.first + c + (katakana ? RowCount : 0);
                    const ItemCounts& counts = progress_.counts(item);
                    cell->setText(kanaOf(item) + QLatin1Char('\n') + readingOf(item));
                    cell->setTextAlignment(Qt::AlignCenter);
                    cell->setBackground(shadeFor(counts.missed, most));
                    cell->setForeground(QColor(Qt::black));
                    cell->setToolTip(cellText(item, counts));
                    cell->setData(Qt::AccessibleTextRole, cellText(item, counts));
                } else {
                    cell->setFlags(Qt::NoItemFlags);
                }
                table->setItem(t, c, cell);
            }
        }
    }
    mostMissed_->clear();
    for (const int item : progress_.mostMissed(PracticeSession::MostMissedCount)) {
        const ItemCounts& counts = progress_.counts(item);
        const QString last = QDateTime::fromSecsSinceEpoch(counts.lastMissed).toString(QStringLiteral("dd.MM.yyyy"));
        mostMissed_->addItem(
            QStringLiteral("%1 %2: %3, последняя %4").arg(kanaOf(item), readingOf(item), misses(counts.missed), last));
    }
    if (mostMissed_->count() == 0)
        mostMissed_->addItem(QStringLiteral("Ошибок пока нет"));
    drill_->setEnabled(progress_.maxMissed() > 0);
    reset_->setEnabled(!progress_.empty() || progress_.tally() != Tally{});
}

void TotalsWnd::resetClicked()
{
    if (!confirmReset || !confirmReset(this))
        return;
    progress_.clear();
    showProgress();
}

} // namespace siloma
