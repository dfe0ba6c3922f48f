#pragma once
// What the two syllable table pictures say, as text: which cells of each block
// hold a syllable, the reading printed under each, and the legend's marks and
// words. The syllables are the drill's rows, filling the cells in row order, so
// tablegen draws the pictures and the table windows describe them to screen
// readers from one source: the drill's table. Plain data, no Qt.

#include "RusSyllables.h"

#include <array>
#include <string_view>

namespace siloma::table {

// One row of a block of the picture: which of its five vowel columns hold a syllable.
struct BlockRow {
    int row; // 1..10, top to bottom of the picture
    std::array<bool, 5> filled;
};

inline constexpr std::array<bool, 5> AllFive{true, true, true, true, true};
inline constexpr std::array<bool, 5> FirstMiddleLast{true, false, true, false, true}; // や ゆ よ, わ ん を

// The basic syllables, in the left half of the picture.
inline constexpr std::array<BlockRow, 10> BasicBlock{{
    {1, AllFive},
    {2, AllFive},
    {3, AllFive},
    {4, AllFive},
    {5, AllFive},
    {6, AllFive},
    {7, AllFive},
    {8, FirstMiddleLast},
    {9, AllFive},
    {10, FirstMiddleLast},
}};
// The voiced syllables (with nigori), in the right half: rows 2..4 and row 6.
inline constexpr std::array<BlockRow, 3> VoicedUpper{{{2, AllFive}, {3, AllFive}, {4, AllFive}}};
inline constexpr BlockRow VoicedLower{6, AllFive};
// The half-voiced syllables (with handakuten), beside the voiced row 6.
inline constexpr BlockRow HalfVoiced{6, AllFive};

// The reading printed under a drill row's glyph (UTF-8): the drill's, except that
// the picture reads し as "си" alone, since "щи/си" does not fit the cell.
inline std::string_view pictureReading(int row)
{
    if (HiraganaOfRow[static_cast<std::size_t>(row)] == U'し')
        return "си";
    return SyllableText[static_cast<std::size_t>(row)];
}

// The legend, top to bottom: a mark as each table shows it and the word that names it.
struct LegendEntry {
    char32_t hiraganaMark;
    char32_t katakanaMark;
    std::u32string_view word;
};
inline constexpr std::array<LegendEntry, 3> Legend{{
    {U'\u309B', U'\u309B', U"нигори"},
    {U'\u309C', U'\u309C', U"ханнигори"},
    {U'っ', U'ッ', U"сокуон"},
}};

} // namespace siloma::table
