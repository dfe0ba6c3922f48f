#include "GlyphArt.h"

#include "KanaRows.h"

#include <stdexcept>

namespace siloma::tools {

std::optional<std::filesystem::path> locateGlyphFont()
{
    return FontFile::locate(GlyphFamily);
}

void checkGlyphFont(const FontFile& font)
{
    if (font.path().filename() != GlyphFontFile || font.familyName() != GlyphFamily)
        throw std::runtime_error("fontconfig gives " + font.path().string() + " (family \""
                                 + font.familyName() + "\") for " + GlyphFamily + ", expected the file "
                                 + GlyphFontFile + " of package fonts-ipafont-gothic");
}

QImage centredGlyph(const GlyphRenderer& renderer, char32_t character, int size)
{
    const QImage ink = renderer.ink(character);
    if (ink.width() > size || ink.height() > size)
        throw std::runtime_error("a glyph is larger than its square");
    QImage square = blankMono(size, size);
    drawInk(square, QPoint((size + 1 - ink.width()) / 2, (size - ink.height()) / 2), ink);
    return square;
}

QImage glyphSheet(const GlyphRenderer& renderer, Syllabary syllabary)
{
    QImage sheet = blankMono(SheetWidth, SheetHeight);
    for (int row = 0; row < KanaRowCount; ++row) {
        const char32_t character = syllabary == Syllabary::Hiragana
                                       ? HiraganaOfRow[static_cast<std::size_t>(row)]
                                       : katakanaOfRow(row);
        const QPoint cell(CellSize * (row % SheetColumns), CellSize * (row / SheetColumns));
        drawInk(sheet, cell, centredGlyph(renderer, character, CellSize));
    }
    return sheet;
}

QImage iconImage(const GlyphRenderer& renderer)
{
    return centredGlyph(renderer, U'あ', IconSize);
}

} // namespace siloma::tools
