#pragma once
// Which rows of the syllable table the learner drills, and which items a pass is
// then made of. A pass of a subset is the program's ordinary shuffled pass with
// the items of the other rows left out: the orders are drawn exactly as they are
// without a choice, so with every row chosen the drill is the unfiltered one,
// draw for draw.

#include "RusSyllables.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

namespace siloma {

// The table's rows as the table windows show them (あ, か, ... わ–ん, が, ... ぱ):
// each a run of consecutive syllables.
struct TableRow {
    int first; // its first syllable (row 0..70)
    int count; // how many syllables it holds
};
inline constexpr int TableRowCount = 15;
extern const std::array<TableRow, TableRowCount> TableRows;
// The first ten rows are the basic syllables (0..45), the last five the voiced ones.
inline constexpr int BasicTableRowCount = 10;

// The table row that holds syllable row r (0 <= r < 71).
int tableRowOf(int syllable);

// The item of set Both that an item of any set is: Hiragana item i is item i,
// Katakana item i is 71 + i, and Both's items are themselves.
int bothItemOf(SymbolSetKind set, std::uint8_t item);
inline constexpr int BothItemCount = 2 * RowCount;

enum class RowPreset : std::uint8_t { All, Basic, Voiced };

// The chosen table rows. At least one row is always chosen.
class RowChoice {
public:
    RowChoice(); // every row
    static RowChoice of(RowPreset preset);
    // The rows of a stored bit set (bit t for table row t); bits beyond the 15
    // rows are ignored and a set without a row reads as every row.
    static RowChoice fromBits(std::uint32_t bits);

    bool chosen(int tableRow) const;
    // Chooses or leaves out a row; leaving out the last chosen row is refused
    // (false), so a pass always has items.
    bool set(int tableRow, bool on);
    bool all() const;
    std::uint32_t bits() const { return bits_; }

    bool operator==(const RowChoice&) const = default;

private:
    explicit RowChoice(std::uint32_t bits) : bits_(bits) {}
    std::uint32_t bits_;
};

// The items a pass is made of, as items of Both.
class ItemFilter {
public:
    ItemFilter(); // every item
    static ItemFilter ofRows(const RowChoice& rows); // both syllabaries of the rows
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
