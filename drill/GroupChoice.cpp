#include "GroupChoice.h"

#include <stdexcept>

namespace siloma {

const std::array<Group, GroupCount> Groups = {{
    {0, 5},  // あ
    {5, 5},  // か
    {10, 5}, // さ
    {15, 5}, // た
    {20, 5}, // な
    {25, 5}, // は
    {30, 5}, // ま
    {35, 3}, // や
    {38, 5}, // ら
    {43, 3}, // わ–ん
    {46, 5}, // が
    {51, 5}, // ざ
    {56, 5}, // だ
    {61, 5}, // ば
    {66, 5}, // ぱ
}};

namespace {

constexpr std::uint32_t allGroups = (1u << GroupCount) - 1;
constexpr std::uint32_t basicGroups = (1u << BasicGroupCount) - 1;

} // namespace

int groupOf(int row)
{
    if (row < 0 || row >= RowCount)
        throw std::out_of_range("groupOf: no such row");
    int group = 0;
    while (row >= Groups[static_cast<std::size_t>(group)].first + Groups[static_cast<std::size_t>(group)].count)
        ++group;
    return group;
}

GroupChoice::GroupChoice() : bits_(allGroups) {}

GroupChoice GroupChoice::of(GroupPreset preset)
{
    switch (preset) {
    case GroupPreset::Basic: return GroupChoice(basicGroups);
    case GroupPreset::Voiced: return GroupChoice(allGroups & ~basicGroups);
    case GroupPreset::All: break;
    }
    return GroupChoice(allGroups);
}

GroupChoice GroupChoice::fromBits(std::uint32_t bits)
{
    bits &= allGroups;
    return GroupChoice(bits == 0 ? allGroups : bits);
}

bool GroupChoice::chosen(int group) const
{
    return group >= 0 && group < GroupCount && (bits_ >> group & 1u) != 0;
}

bool GroupChoice::set(int group, bool on)
{
    if (group < 0 || group >= GroupCount)
        return false;
    const std::uint32_t bit = 1u << group;
    const std::uint32_t next = on ? bits_ | bit : bits_ & ~bit;
    if (next == 0)
        return false;
    bits_ = next;
    return true;
}

bool GroupChoice::all() const
{
    return bits_ == allGroups;
}

ItemFilter::ItemFilter()
{
    items_.set();
}

ItemFilter ItemFilter::ofGroups(const GroupChoice& groups)
{
    ItemFilter filter;
    filter.items_.reset();
    for (int t = 0; t < GroupCount; ++t) {
        if (!groups.chosen(t))
            continue;
        const Group& group = Groups[static_cast<std::size_t>(t)];
        for (int r = group.first; r < group.first + group.count; ++r) {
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
    if (item >= passLength(set))
        return false;
    return items_.test(static_cast<std::size_t>(Kana::ofItem(set, item).bothItem()));
}

bool ItemFilter::admitsAny(SymbolSetKind set) const
{
    switch (set) {
    case SymbolSetKind::Hiragana: return (items_ << RowCount).any();
    case SymbolSetKind::Katakana: return (items_ >> RowCount).any();
    case SymbolSetKind::Both: break;
    }
    return items_.any();
}

std::uint8_t ItemFilter::nextItem(ShuffledOrders& orders, SymbolSetKind set) const
{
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
