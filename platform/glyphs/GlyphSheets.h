#pragma once
// The pictures of glyphs compiled into the program, as portable bitmaps: one sheet
// per syllabary, each image r the glyph of syllable row r, and the program's icon.

#include "ImageList.h"

#include <QImage>

namespace siloma {

// Glyphs per syllabary, one per syllable row.
inline constexpr int GlyphsPerSheet = 71;

// The 71 hiragana / katakana glyph images from the compiled-in sheets
// (":/hiragana.pbm", ":/katakana.pbm"). Throw std::runtime_error if a sheet is
// missing from the program's resources or damaged.
ImageList hiraganaGlyphs();
ImageList katakanaGlyphs();

// The yōon's glyphs, twice as wide as the others, each as two 60 x 60 halves:
// image 2y the left half of yōon y, 2y + 1 its right (":/hiragana-yoon.pbm",
// ":/katakana-yoon.pbm"); throw std::runtime_error as above.
inline constexpr int YoonHalvesPerSheet = 66;
ImageList hiraganaYoonGlyphs();
ImageList katakanaYoonGlyphs();

// The program's 48 x 48 icon, あ in black on white (":/siloma-icon.pbm"); throws
// std::runtime_error as above.
QImage programIcon();

} // namespace siloma
