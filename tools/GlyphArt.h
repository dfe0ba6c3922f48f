#pragma once
// The look of Siloma's glyph pictures: which typeface, at which size, placed how,
// and the sheets and icon made from them.

#include "GlyphRenderer.h"

#include <QImage>

#include <filesystem>
#include <optional>

namespace siloma::tools {

// The glyphs are IPAGothic, the fixed-width member of the IPA gothic family
// (file ipag.ttf): even strokes with plain ends, as a drill's glyphs should look.
inline constexpr const char* GlyphFamily = "IPAGothic";
inline constexpr const char* GlyphFontFile = "ipag.ttf";
inline constexpr int GlyphPixelSize = 54;
inline constexpr int IconPixelSize = 52;

inline constexpr int CellSize = 60;
inline constexpr int SheetColumns = 4;
inline constexpr int SheetRows = 19; // 76 cells; cells past the last glyph stay white
inline constexpr int SheetWidth = CellSize * SheetColumns;
inline constexpr int SheetHeight = CellSize * SheetRows;
inline constexpr int IconSize = 48;

enum class Syllabary { Hiragana, Katakana };

// Opens the glyph typeface; throws std::runtime_error when fontconfig finds some
// other file than ipag.ttf for it, since the committed pictures were made from that
// file. Returns nullopt when the family is not installed at all.
std::optional<std::filesystem::path> locateGlyphFont();
void checkGlyphFont(const FontFile& font);

// One glyph on a white square of `size`, its ink box centred: the left edge at
// (size + 1 - w) / 2 and the top at (size - h) / 2.
QImage centredGlyph(const GlyphRenderer& renderer, char32_t character, int size);

// The 71 glyphs of a syllabary in row order, in 60 x 60 cells four to a row.
QImage glyphSheet(const GlyphRenderer& renderer, Syllabary syllabary);

// The yōon: a full-size kana and its small ゃ, ゅ or ょ as the typeface sets
// them in a line, the small one at its own size and place (low, after the pen's
// advance), the pair's ink box centred as a single glyph's is in a cell of
// YoonCellWidth x CellSize: the left edge at (YoonCellWidth + 1 - w) / 2, the
// top at (CellSize - h) / 2.
inline constexpr int YoonCellWidth = 2 * CellSize;
QImage yoonGlyph(const GlyphRenderer& renderer, char32_t large, char32_t small);

// The 33 yōon of a syllabary in yōon order, two to a line of the sheet: yōon y
// in the YoonCellWidth x CellSize cell at (120 * (y mod 2), 60 * (y div 2)), so
// that the sheet is cut as 60 x 60 halves like the others' (image 2y its left
// half, 2y + 1 its right). 240 x 1020; the last cell stays white.
inline constexpr int YoonSheetRows = 17;
QImage yoonSheet(const GlyphRenderer& renderer, Syllabary syllabary);

// The program's icon: あ, black on white, 48 x 48.
QImage iconImage(const GlyphRenderer& renderer);

// The larger icons installed for desktops beside the 48 x 48 one.
inline constexpr int LargeIconSizes[] = {64, 128, 256};
// Supersampling factor of the large icons.
inline constexpr int IconOversampling = 4;

// あ on an opaque white square of `size`, in the same proportions as the 48 x 48
// icon but smoothed for menus and docks: drawn in one bit at IconOversampling
// times the size, each block of pixels then averaged to one 8-bit grey.
QImage largeIconImage(FontFile& font, int size);

// The sizes of the Windows icon (.ico): those that Windows asks for at 100 % to
// 250 % in title bars, the task bar, Alt+Tab and Explorer's views.
inline constexpr int WindowsIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

// あ for the Windows icon, drawn afresh at `size` (never a smaller or larger
// picture resized): the same glyph in the same proportions and smoothing as the
// large icons, black on a white tile with rounded corners (radius an eighth of
// the size) on a transparent ground, so that the icon keeps its shape on any
// task-bar colour. ARGB, not premultiplied; the ink is never cut by the corners.
QImage windowsIconImage(FontFile& font, int size);

} // namespace siloma::tools
