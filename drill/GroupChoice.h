#pragma once
// Which groups of the syllable table the learner drills, and which items a pass
// is then made of. A group is one line of the table windows (the あ line, the か
// line, ...; the learner's "Ряды"), a run of consecutive rows. A pass of a
// subset is the program's ordinary shuffled pass with the items of the other
// groups left out: the orders are drawn exactly as they are without a choice, so
// with every group chosen the drill is the unfiltered one, draw for draw.

#include "RusSyllables.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

namespace siloma {

// The groups as the table windows show them (あ, か, ... わ–ん, が, ... ぱ).
struct Group {
    int first; // its first row (0..70)
    int count; // how many rows it holds
};
inline constexpr int GroupCount = 15;
extern const std::array<Group, GroupCount> Groups;
// The first ten groups are the basic syllables (rows 0..45), the last five the
// voiced and half-voiced ones.
inline constexpr int BasicGroupCount = 10;

// The yōon groups, an addition ("Сочетания"): one a kana of the い column, きゃ
// きゅ きょ ... ぴゃ ぴゅ ぴょ, each of three yōon rows. A choice names them
// apart from the seed's groups (chosenYoon, setYoon), so that the seed's groups
// keep their numbers, bits and stored values.
inline constexpr int YoonGroupCount = 11;
extern const std::array<Group, YoonGroupCount> YoonGroups;
inline constexpr int AllGroupCount = GroupCount + YoonGroupCount;

// The group that holds row r (0 <= r < 71); any other r throws std::out_of_range.
int groupOf(int row);

// All, Basic and Voiced are groups of the seed's syllables; Yoon is every yōon group.
enum class GroupPreset : std::uint8_t { All, Basic, Voiced, Yoon };

// The chosen groups. At least one group is always chosen.
class GroupChoice {
public:
    GroupChoice(); // every group of the seed's syllables, no yōon group
    static GroupChoice of(GroupPreset preset);
    // The groups of stored bit sets: bit g of bits for group g of the seed's,
    // bit y of yoonBits for yōon group y. Bits beyond the groups are ignored and
    // sets without a group read as every group of the seed's.
    static GroupChoice fromBits(std::uint32_t bits, std::uint32_t yoonBits = 0);

    bool chosen(int group) const;
    // Chooses or leaves out a group; leaving out the last chosen one is refused
    // (false), so a pass always has items.
    bool set(int group, bool on);
    // The same for yōon group y (0..10); the last chosen one is the last of all
    // groups, the seed's and the yōon's.
    bool chosenYoon(int yoonGroup) const;
    bool setYoon(int yoonGroup, bool on);
    // Every group of the seed's and no yōon group: the drill without a choice.
    bool all() const;
    // The seed's groups as stored (bit g for group g), and the yōon groups.
    std::uint32_t bits() const { return bits_ & ((1u << GroupCount) - 1); }
    std::uint32_t yoonBits() const { return bits_ >> GroupCount; }
    bool anyYoon() const { return yoonBits() != 0; }

    bool operator==(const GroupChoice&) const = default;

private:
    explicit GroupChoice(std::uint32_t bits) : bits_(bits) {}
    bool setBit(int bit, bool on);
    // Bit g for the seed's group g, bit GroupCount + y for yōon group y.
    std::uint32_t bits_;
};

// The items a pass is made of, as items of Both (the yōon's 142..207 included).
class ItemFilter {
public:
    ItemFilter();                                          // every seed item, no yōon
    static ItemFilter ofGroups(const GroupChoice& groups); // both syllabaries of the groups
    // The items of Both among bothItems, the yōon's included (0..207); any other
    // is left out.
    static ItemFilter ofItems(const std::vector<int>& bothItems);

    bool admits(SymbolSetKind set, std::uint8_t item) const;
    // Whether any item of the set is admitted.
    bool admitsAny(SymbolSetKind set) const;
    // Whether every seed item is admitted (the yōon aside).
    bool admitsAll() const;
    // Whether a yōon item of the set is admitted: its passes are drawn from the
    // orders with the yōon.
    bool admitsYoon(SymbolSetKind set) const;
    // Whether the set's next items pass over some of the orders' items: a
    // choice that is not every seed item alone, with an item of the set.
    bool filters(SymbolSetKind set) const;

    // The next item of the set that the filter admits: the orders are drawn as
    // always (factor of the set; with the yōon when it admits one of the set)
    // and items of the set that it does not admit are passed over, so each
    // admitted item still comes once a pass. When the filter admits no item of
    // the set, the orders' next item is taken as it is.
    std::uint8_t nextItem(ShuffledOrders& orders, SymbolSetKind set) const;

    bool operator==(const ItemFilter&) const = default;

private:
    std::bitset<AllBothItemCount> items_;
};

} // namespace siloma
