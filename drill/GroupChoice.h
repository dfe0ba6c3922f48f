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

// The group that holds row r (0 <= r < 71); any other r throws std::out_of_range.
int groupOf(int row);

enum class GroupPreset : std::uint8_t { All, Basic, Voiced };

// The chosen groups. At least one group is always chosen.
class GroupChoice {
public:
    GroupChoice(); // every group
    static GroupChoice of(GroupPreset preset);
    // The groups of a stored bit set (bit g for group g); bits beyond the 15
    // groups are ignored and a set without a group reads as every group.
    static GroupChoice fromBits(std::uint32_t bits);

    bool chosen(int group) const;
    // Chooses or leaves out a group; leaving out the last chosen one is refused
    // (false), so a pass always has items.
    bool set(int group, bool on);
    bool all() const;
    std::uint32_t bits() const { return bits_; }

    bool operator==(const GroupChoice&) const = default;

private:
    explicit GroupChoice(std::uint32_t bits) : bits_(bits) {}
    std::uint32_t bits_;
};

// The items a pass is made of, as items of Both.
class ItemFilter {
public:
    ItemFilter();                                          // every item
    static ItemFilter ofGroups(const GroupChoice& groups); // both syllabaries of the groups
    static ItemFilter ofItems(const std::vector<int>& bothItems);

    bool admits(SymbolSetKind set, std::uint8_t item) const;
    // Whether any item of the set is admitted.
    bool admitsAny(SymbolSetKind set) const;
    bool admitsAll() const { return items_.all(); }

    // The next item of the set that the filter admits: the orders are drawn as
    // always (factor of the set) and items of the set that it does not admit are
    // passed over, so each admitted item still comes once a pass. When the
    // filter admits no item of the set, the orders' next item is taken as it is.
    std::uint8_t nextItem(ShuffledOrders& orders, SymbolSetKind set) const;

    bool operator==(const ItemFilter&) const = default;

private:
    std::bitset<BothItemCount> items_;
};

} // namespace siloma
