/*
 * Keeps the chosen syllable groups as bits of one word and turns them into the items a drill may
 * draw. Seed groups take bits 0..14 and yōon groups bits 15..25, and a change that would clear the
 * last bit is refused. ItemFilter::ofGroups expands the groups into items of Both, which is the
 * numbering the filter stores whatever set is asked about. nextItem then draws from the caller's
 * ShuffledOrders and passes over what is not admitted.
 */
#include "GroupChoice.h"

#include <stdexcept>

namespace siloma {

// The runs are ascending and leave no gap from row 0 to row 70; groupOf relies on that when it
// looks only at where each run ends.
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

// The rows go on where the seed's end: 71..103, three to a group.
const std::array<Group, YoonGroupCount> YoonGroups = {{
    {71, 3},  // きゃ
    {74, 3},  // しゃ
    {77, 3},  // ちゃ
    {80, 3},  // にゃ
    {83, 3},  // ひゃ
    {86, 3},  // みゃ
    {89, 3},  // りゃ
    {92, 3},  // ぎゃ
    {95, 3},  // じゃ
    {98, 3},  // びゃ
    {101, 3}, // ぴゃ
}};

namespace {

// One bit a group, counted from bit 0: 15 groups give 0x7FFF, 10 give 0x3FF and 11 give 0x7FF. The
// yōon mask has to be shifted by GroupCount before it meets bits_.
constexpr std::uint32_t allGroups = (1u << GroupCount) - 1;
constexpr std::uint32_t basicGroups = (1u << BasicGroupCount) - 1;
constexpr std::uint32_t allYoonGroups = (1u << YoonGroupCount) - 1;

// Takes one number across both tables, 0..25, without checking it: 14 is the last seed group, 15
// is YoonGroups[0].
const Group& groupAt(int group)
{
    return group < GroupCount ? Groups[static_cast<std::size_t>(group)]
                              : YoonGroups[static_cast<std::size_t>(group - GroupCount)];
}

} // namespace

int groupOf(int row)
{
    // Without this check a row past 70 would run the loop below off the end of Groups.
    if (row < 0 || row >= RowCount)
        throw std::out_of_range("groupOf: no such row");
    int group = 0;
    // Row 37 passes the runs ending before 5, 10 and so on to 35, then stops at group 7, whose run
    // ends before 38.
    while (row >= Groups[static_cast<std::size_t>(group)].first + Groups[static_cast<std::size_t>(group)].count)
        ++group;
    return group;
}

GroupChoice::GroupChoice() : bits_(allGroups) {}

GroupChoice GroupChoice::of(GroupPreset preset)
{
    switch (preset) {
    case GroupPreset::Basic: return GroupChoice(basicGroups);
    // Leaves bits 10..14.
    case GroupPreset::Voiced: return GroupChoice(allGroups & ~basicGroups);
    case GroupPreset::Yoon: return GroupChoice(allYoonGroups << GroupCount);
    case GroupPreset::All: break;
    }
    return GroupChoice(allGroups);
}

GroupChoice GroupChoice::fromBits(std::uint32_t bits, std::uint32_t yoonBits)
{
    // The shift binds tighter than the |, so only the yōon part moves up. Bits 0 with yoonBits 1
    // gives 0x8000, a valid choice of one yōon group that does not fall back to all.
    bits = (bits & allGroups) | (yoonBits & allYoonGroups) << GroupCount;
    return GroupChoice(bits == 0 ? allGroups : bits);
}

bool GroupChoice::chosen(int group) const
{
    // The range check comes first: it keeps the shift valid and stops number 15 from reading the
    // first yōon group's bit.
    return group >= 0 && group < GroupCount && (bits_ >> group & 1u) != 0;
}

bool GroupChoice::set(int group, bool on)
{
    // False covers both a number out of range and a refused change.
    return group >= 0 && group < GroupCount && setBit(group, on);
}

bool GroupChoice::chosenYoon(int yoonGroup) const
{
    return yoonGroup >= 0 && yoonGroup < YoonGroupCount && (bits_ >> (GroupCount + yoonGroup) & 1u) != 0;
}

bool GroupChoice::setYoon(int yoonGroup, bool on)
{
    return yoonGroup >= 0 && yoonGroup < YoonGroupCount && setBit(GroupCount + yoonGroup, on);
}

bool GroupChoice::setBit(int index, bool on)
{
    const std::uint32_t bit = 1u << index;
    const std::uint32_t next = on ? bits_ | bit : bits_ & ~bit;
    // Checked before bits_ is written, so a refusal leaves the choice as it was. Leaving out a
    // group that is already out succeeds.
    if (next == 0)
        return false;
    bits_ = next;
    return true;
}

bool GroupChoice::all() const
{
    // Compares the whole word, so a single yōon bit makes it false.
    return bits_ == allGroups;
}

ItemFilter::ItemFilter()
{
    for (int item = 0; item < BothItemCount; ++item)
        items_.set(static_cast<std::size_t>(item));
}

ItemFilter ItemFilter::ofGroups(const GroupChoice& groups)
{
    ItemFilter filter;
    // A new filter starts with every seed item, so it must be emptied before the chosen ones are
    // added.
    filter.items_.reset();
    for (int t = 0; t < AllGroupCount; ++t) {
        if (t < GroupCount ? !groups.chosen(t) : !groups.chosenYoon(t - GroupCount))
            continue;
        const Group& group = groupAt(t);
        for (int r = group.first; r < group.first + group.count; ++r) {
            const auto row = static_cast<std::uint8_t>(r);
            // Each row gives two items: row 5 sets 5 and 76, and yōon row 71 sets 142 and 175.
            filter.items_.set(static_cast<std::size_t>(Kana{Syllabary::Hiragana, row}.bothItem()));
            filter.items_.set(static_cast<std::size_t>(Kana{Syllabary::Katakana, row}.bothItem()));
        }
    }
    return filter;
}

ItemFilter ItemFilter::ofItems(const std::vector<int>& bothItems)
{
    ItemFilter filter;
    filter.items_.reset();
    for (const int item : bothItems) {
        if (item >= 0 && item < AllBothItemCount)
            filter.items_.set(static_cast<std::size_t>(item));
    }
    return filter;
}

bool ItemFilter::admits(SymbolSetKind set, std::uint8_t item) const
{
    if (item >= itemSpace(set))
        return false;
    // The same number means different kana in different sets, so it is translated first: item 5 of
    // Katakana is item 76 of Both.
    return items_.test(static_cast<std::size_t>(Kana::ofAnyItem(set, item).bothItem()));
}

namespace {

using ItemBits = std::bitset<AllBothItemCount>;

// The items of Both (as ItemFilter keeps them) in [first, end).
ItemBits itemRange(int first, int end)
{
    ItemBits bits;
    for (int item = first; item < end; ++item)
        bits.set(static_cast<std::size_t>(item));
    return bits;
}

// The seed's items and the yōon's of a set, as items of Both: worked out once,
// since every draw asks.
const ItemBits& seedItemsOf(SymbolSetKind set)
{
    static const ItemBits hiragana = itemRange(0, RowCount);
    static const ItemBits katakana = itemRange(RowCount, BothItemCount);
    static const ItemBits both = hiragana | katakana;
    return set == SymbolSetKind::Hiragana ? hiragana : set == SymbolSetKind::Katakana ? katakana : both;
}

const ItemBits& yoonItemsOf(SymbolSetKind set)
{
    // Hiragana yōon are items 142..174, katakana yōon 175..207.
    static const ItemBits hiragana = itemRange(BothItemCount, BothItemCount + YoonCount);
    static const ItemBits katakana = itemRange(BothItemCount + YoonCount, AllBothItemCount);
    static const ItemBits both = hiragana | katakana;
    return set == SymbolSetKind::Hiragana ? hiragana : set == SymbolSetKind::Katakana ? katakana : both;
}

} // namespace

bool ItemFilter::admitsAny(SymbolSetKind set) const
{
    return (items_ & (seedItemsOf(set) | yoonItemsOf(set))).any();
}

bool ItemFilter::admitsAll() const
{
    const ItemBits& seed = seedItemsOf(SymbolSetKind::Both);
    // Masked to the seed first, so admitted yōon items do not affect the answer.
    return (items_ & seed) == seed;
}

bool ItemFilter::admitsYoon(SymbolSetKind set) const
{
    return (items_ & yoonItemsOf(set)).any();
}

// False when nothing of the set is admitted, and nextItem's loop depends on that: filtering with
// no admissible item would never end.
bool ItemFilter::filters(SymbolSetKind set) const
{
    // With the yōon the orders hold every item of the set, and the seed's
    // drill never asks for them: they are passed over unless admitted.
    return admitsYoon(set) || (!admitsAll() && admitsAny(set));
}

std::uint8_t ItemFilter::nextItem(ShuffledOrders& orders, SymbolSetKind set) const
{
    const bool withYoon = admitsYoon(set);
    const bool filtered = filters(set);
    // Every order holds every item of its set once, so an admitted item comes
    // within the rest of this pass and one whole pass more at the most.
    for (;;) {
        // An item passed over is still used up in the orders, which other callers of the same
        // orders will notice.
        const auto item = static_cast<std::uint8_t>(orders.NextIndex(factorOf(set), withYoon));
        if (!filtered || admits(set, item))
            return item;
    }
}

} // namespace siloma
