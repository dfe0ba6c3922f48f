#include "KanaTable.h"

#include "GroupChoice.h"
#include "TotalsText.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <span>

namespace siloma {

namespace {

std::span<const Group> groupsOf(KanaTable::Rows rows)
{
    if (rows == KanaTable::Rows::Yoon)
        return YoonGroups;
    return Groups;
}

} // namespace

KanaTable::KanaTable(Syllabary syllabary, Rows rows, QWidget* parent)
    : QTableWidget(static_cast<int>(groupsOf(rows).size()), rows == Rows::Yoon ? YoonColumns : Columns, parent),
      syllabary_(syllabary),
      rows_(rows)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    // The arrows go from cell to cell; Tab goes on to the window's next control.
    setTabKeyNavigation(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The table is as large as its cells: nothing to scroll.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    const std::span<const Group> groups = groupsOf(rows);
    for (int t = 0; t < rowCount(); ++t) {
        const Group& group = groups[static_cast<std::size_t>(t)];
        for (int c = 0; c < columnCount(); ++c) {
            auto* cell = new QTableWidgetItem;
            if (c < group.count) {
                // The kana and its reading, the yōon's two kana included.
                cell->setText(kanaName(Kana{syllabary, static_cast<std::uint8_t>(group.first + c)}));
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                cell->setTextAlignment(Qt::AlignCenter);
                cell->setForeground(QColor(Qt::black));
                cell->setBackground(QColor(Qt::white));
            } else {
                cell->setFlags(Qt::NoItemFlags);
            }
            setItem(t, c, cell);
        }
    }
    fitCells();
}

QTableWidgetItem* KanaTable::cellOf(int row) const
{
    const std::span<const Group> groups = groupsOf(rows_);
    for (int t = 0; t < rowCount(); ++t) {
        const Group& group = groups[static_cast<std::size_t>(t)];
        if (row >= group.first && row < group.first + group.count)
            return item(t, row - group.first);
    }
    return nullptr;
}

void KanaTable::describe(int row, const QColor& shade, const QString& text)
{
    QTableWidgetItem* cell = cellOf(row);
    if (cell == nullptr)
        return;
    cell->setBackground(shade);
    cell->setToolTip(text);
    cell->setData(Qt::AccessibleTextRole, text);
}

void KanaTable::fitCells()
{
    // Measured as the view lays out and draws each cell, fallback fonts and the
    // style's margins included, not from a guess of the font's metrics.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int width = 0;
    int height = 0;
    for (int t = 0; t < rowCount(); ++t) {
        for (int c = 0; c < columnCount(); ++c) {
            const QSize size = itemDelegate()->sizeHint(option, model()->index(t, c));
            width = std::max(width, size.width());
            height = std::max(height, size.height());
        }
    }
    // A little air between the texts of neighbouring cells.
    width += fontMetrics().averageCharWidth() / 2 + 1;
    height += 2;
    // The headers' least size follows their font and would hold a small cell
    // larger than the table is made for.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(width);
    verticalHeader()->setDefaultSectionSize(height);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, width);
    for (int t = 0; t < rowCount(); ++t)
        setRowHeight(t, height);
    setFixedSize(horizontalHeader()->length() + 2 * frameWidth(), verticalHeader()->length() + 2 * frameWidth());
}

void KanaTable::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitCells();
}

} // namespace siloma
