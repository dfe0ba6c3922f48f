/*
 * Decides which kana new cards may show. A RowChoice holds the chosen table rows as bits; an
 * ItemFilter holds the admitted items as bits over the 142 items of the set Both, built from such
 * rows or from a list of items. nextItem joins the filter to the shuffled orders by drawing until
 * an admitted item turns up.
 */
#include "RowChoice.h"

#include <stdexcept>

namespace siloma {

// Each row must start where the one before it ends, covering 0 to 70 without a gap: tableRowOf
// compares only the row ends.
const std::array<TableRow, TableRowCount> TableRows = {{
    {0, 5},   // あ
    {5, 5},   // か
    {10, 5},  // さ
    {15, 5},  // た
    {20, 5},  // な
    {25, 5},  // は
    {30, 5},  // ま
    {35, 3},  // や
    {38, 5},  // ら
    {43, 3},  // わ–ん
    {46, 5},  // が
    {51, 5},  // ざ
    {56, 5},  // だ
    {61, 5},  // ば
    {66, 5},  // ぱ
}};

namespace {

constexpr std::uint32_t allRows = (1u << TableRowCount) - 1;
constexpr std::uint32_t basicRows = (1u << BasicTableRowCount) - 1;

} // namespace

int tableRowOf(int syllable)
{
    if (syllable < 0 || syllable >= RowCount)
        throw std::out_of_range("tableRowOf: no such syllable");
    int row = 0;
    // Stops at the first row that ends past syllable: 37 passes the rows ending at 5, 10 and so on
    // up to 35, and stops at row 7, which ends at 38.
    while (syllable >= TableRows[static_cast<std::size_t>(row)].first + TableRows[static_cast<std::size_t>(row)].count)
        ++row;
    return row;
}

int bothItemOf(SymbolSetKind set, std::uint8_t item)
{
    return set == SymbolSetKind::Katakana ? RowCount + item : item;
}

RowChoice::RowChoice() : bits_(allRows) {}

RowChoice RowChoice::of(RowPreset preset)
{
    switch (preset) {
    case RowPreset::Basic: return RowChoice(basicRows);
    case RowPreset::Voiced: return RowChoice(allRows & ~basicRows);
    case RowPreset::All: break;
    }
    return RowChoice(allRows);
}

RowChoice RowChoice::fromBits(std::uint32_t bits)
{
    // Unknown bits go first, so a value made only of them also counts as empty and becomes all
    // rows.
    bits &= allRows;
    return RowChoice(bits == 0 ? allRows : bits);
}

bool RowChoice::chosen(int tableRow) const
{
    return tableRow >= 0 && tableRow < TableRowCount && (bits_ >> tableRow & 1u) != 0;
}

bool RowChoice::set(int tableRow, bool on)
{
    if (tableRow < 0 || tableRow >= TableRowCount)
        return false;
    const std::uint32_t bit = 1u << tableRow;
    const std::uint32_t next = on ? bits_ | bit : bits_ & ~bit;
    // The last chosen row cannot be switched off, which keeps at least one bit set.
    if (next == 0)
        return false;
    bits_ = next;
    return true;
}

bool RowChoice::all() const
{
    return bits_ == allRows;
}

ItemFilter::ItemFilter()
{
    items_.set();
}

ItemFilter ItemFilter::ofRows(const RowChoice& rows)
{
    ItemFilter filter;
    filter.items_.reset();
    for (int t = 0; t < TableRowCount; ++t) {
        if (!rows.chosen(t))
            continue;
        const TableRow& row = TableRows[static_cast<std::size_t>(t)];
        for (int r = row.first; r < row.first + row.count; ++r) {
            filter.items_.set(static_cast<std::size_t>(r));
            filter.items_.set(static_cast<std::size_t>(RowCount + r));
        }
    }
    return filter;
}

ItemFilter ItemFilter::ofItems(const std::vector<int>& bothItems)
{
    ItemFilter filter;
    filter.items_.reset();
    for (const int item : bothItems) {
        if (item >= 0 && item < BothItemCount)
            filter.items_.set(static_cast<std::size_t>(item));
    }
    return filter;
}

bool ItemFilter::admits(SymbolSetKind set, std::uint8_t item) const
{
    const int both = bothItemOf(set, item);
    return both < BothItemCount && items_.test(static_cast<std::size_t>(both));
}

bool ItemFilter::admitsAny(SymbolSetKind set) const
{
    switch (set) {
    // In a set of 142 bits, shifting left by 71 pushes the katakana bits out at the top; shifting
    // right by 71 drops the hiragana bits.
    case SymbolSetKind::Hiragana: return (items_ << RowCount).any();
    case SymbolSetKind::Katakana: return (items_ >> RowCount).any();
    case SymbolSetKind::Both: break;
    }
    return items_.any();
}

std::uint8_t ItemFilter::nextItem(ShuffledOrders& orders, SymbolSetKind set) const
{
    // A filter that admits nothing in this set is ignored, or the loop below would never end.
    // Items refused there are still used up from the orders' pass.
    const bool filtered = !admitsAll() && admitsAny(set);
    // Every order holds every item of its set once, so an admitted item comes
    // within the rest of this pass and one whole pass more at the most.
    for (;;) {
        const auto item = static_cast<std::uint8_t>(orders.NextIndex(factorOf(set)));
        if (!filtered || admits(set, item))
            return item;
    }
}

} // namespace siloma
