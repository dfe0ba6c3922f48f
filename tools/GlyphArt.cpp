#include "GlyphArt.h"

#include "RusSyllables.h"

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
    for (int row = 0; row < RowCount; ++row) {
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

QImage largeIconImage(FontFile& font, int size)
{
    const int fine = size * IconOversampling;
    // The em keeps the 48 x 48 icon's ratio to its square.
    const int pixelSize = (IconPixelSize * fine + IconSize / 2) / IconSize;
    const QImage sharp = centredGlyph(GlyphRenderer(font, pixelSize), U'あ', fine);
    constexpr int blockPixels = IconOversampling * IconOversampling;
    QImage icon(size, size, QImage::Format_Grayscale8);
    for (int y = 0; y < size; ++y) {
        uchar* line = icon.scanLine(y);
        for (int x = 0; x < size; ++x) {
            int white = 0;
            for (int dy = 0; dy < IconOversampling; ++dy)
                for (int dx = 0; dx < IconOversampling; ++dx)
                    white += sharp.pixelIndex(x * IconOversampling + dx, y * IconOversampling + dy);
            line[x] = static_cast<uchar>((white * 255 + blockPixels / 2) / blockPixels);
        }
    }
    return icon;
}

} // namespace siloma::tools
