#pragma once
// What the two yōon table pictures show and where: the 33 yōon of a syllabary in
// eleven rows of three (きゃ きゅ きょ, しゃ しゅ しょ, ... ぴゃ ぴゅ ぴょ, the
// gojūon order of their first kana), each yōon with its reading below it, in the
// type of the syllable tables. The yōon and readings are the drill's own.

#include "TableLayout.h"

#include <string>
#include <vector>

namespace siloma::tools {

inline constexpr int YoonTableRows = 11;
inline constexpr int YoonTableRowPitch = 58;
// Columns of the picture: the pen of the yōon and the reading's first ink.
inline constexpr int YoonTableColumnX[3] = {70, 270, 470};

// One yōon: its two kana stand on glyphLine as the syllable tables' glyphs do,
// the pen at x; the reading's ink starts at x, its lowercase letters ending on
// the row above readingBaseline.
struct YoonTableCell {
    std::u32string kana;
    std::u32string reading;
    int x = 0;
    int glyphLine = 0;
    int readingBaseline = 0;
};

struct YoonTableLayout {
    Syllabary syllabary = Syllabary::Hiragana;
    PixelSize glyphSize;
    PixelSize readingSize;
    std::vector<YoonTableCell> cells; // the 33 yōon, cell y showing yōon y
};

YoonTableLayout yoonTableLayout(Syllabary syllabary);

// "hiragana-yoon-table.png" or "katakana-yoon-table.png".
std::string yoonTableFileName(Syllabary syllabary);

} // namespace siloma::tools
