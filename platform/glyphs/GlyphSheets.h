#pragma once
// The glyph images compiled into the program: one sheet per syllabary, each
// image r the glyph of syllable row r.

#include "ImageList.h"

namespace siloma {

// Glyphs per syllabary, one per syllable row.
inline constexpr int GlyphsPerSheet = 71;

// The 71 hiragana / katakana glyph images from the compiled-in sheets
// (":/hiragana.png", ":/katakana.png"). Throw std::runtime_error if a sheet is
// missing from the program's resources.
ImageList hiraganaGlyphs();
ImageList katakanaGlyphs();

} // namespace siloma
