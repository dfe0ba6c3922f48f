#pragma once
// What the two syllable table pictures show and where: every cell's glyph and
// reading with their positions, and the legend's marks and words with the ink
// boxes they fill. The glyphs and readings are the drill's own; tablegen turns
// the layout into pixels.

#include <string>
#include <vector>

#include "InkText.h"

namespace siloma::tools {

enum class Syllabary { Hiragana, Katakana };

// The three typefaces of the pictures, looked up by family name.
enum class Typeface { Gothic, Serif, SerifBold };

inline constexpr int TablePictureSize = 650;

// One syllable: the glyph stands on glyphLine (the lowest row of the deepest
// glyphs) with its pen at x; the reading's ink starts at readingX and its
// lowercase letters end on the row above readingBaseline.
struct TableCell {
    char32_t glyph = 0;
    std::u32string reading;
    int x = 0;
    int glyphLine = 0;
    int readingX = 0;
    int readingBaseline = 0;
};

// An ink box, both ends inclusive.
struct InkBox {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// A legend mark or word, set in its own size and centred on box with its top on box.top.
struct LegendItem {
    Typeface typeface = Typeface::Gothic;
    PixelSize size;
    std::u32string text;
    InkBox box;
};

struct TableLayout {
    Syllabary syllabary = Syllabary::Hiragana;
    PixelSize glyphSize;
    PixelSize readingSize;
    std::vector<TableCell> cells;   // the 71 syllables, cell r showing the drill's row r
    std::vector<LegendItem> legend; // top to bottom
};

// Cell r holds row r's glyph in the syllabary and its reading, except that し and
// シ read "си"; throws std::logic_error if the blocks' cells and the drill's rows
// do not pair off.
TableLayout tableLayout(Syllabary syllabary);

// "hiragana-table.png" or "katakana-table.png".
std::string tableFileName(Syllabary syllabary);

} // namespace siloma::tools
