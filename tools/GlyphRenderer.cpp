/*
 * Renders a character through FreeType into a one-bit picture cropped to its ink, and gives the
 * tools the white canvas and the drawing step to combine such pictures. The crop is found by
 * scanning the bits, not taken from the font's metrics, and the offset is corrected by the amount
 * cropped. Renderers may share one font, since the size is set anew for each character.
 */
#include "GlyphRenderer.h"

#include <QRect>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace siloma::tools {

namespace {

constexpr int Black = 0;

std::string hex(char32_t character)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

} // namespace

QImage blankMono(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(1);
    return image;
}

// White pixels of the ink picture are skipped, so black already in the target survives where two
// pictures overlap.
void drawInk(QImage& target, QPoint at, const QImage& ink)
{
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (ink.pixelIndex(x, y) == Black)
                target.setPixel(at.x() + x, at.y() + y, Black);
}

GlyphRenderer::GlyphRenderer(FontFile& font, int pixelSize) : font_(font), pixelSize_(pixelSize) {}

QImage GlyphRenderer::ink(char32_t character) const
{
    return placedInk(character).ink;
}

GlyphRenderer::PlacedInk GlyphRenderer::placedInk(char32_t character) const
{
    // The size is state of the shared font: another renderer may have left its own there, as with
    // sizes 54 and 52 in one glyphgen run.
    font_.setPixelSize(pixelSize_);
    FT_Face face = font_.face();
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // Index 0 is the typeface's "missing glyph" shape, which would load and render without an
    // error.
    if (index == 0)
        throw std::runtime_error(font_.familyName() + " has no glyph for " + hex(character));
    // One-bit rendering of the unhinted outline: hard edges, the typeface's own shapes.
    const FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face, index, flags) != 0)
        throw std::runtime_error("FreeType cannot render " + hex(character));
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        throw std::runtime_error("FreeType did not render " + hex(character) + " in one bit");

    // Eight pixels to a byte, leftmost in the highest bit: x = 10 is byte 1, mask 0x20. Rows are
    // pitch bytes apart, which can be more than the width needs.
    auto inked = [&](int x, int y) {
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        return (row[x / 8] & (0x80 >> (x % 8))) != 0;
    };
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    QRect box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inked(x, y))
                box |= QRect(x, y, 1, 1);
    if (box.isEmpty())
        throw std::runtime_error(hex(character) + " renders without ink");

    QImage result = blankMono(box.width(), box.height());
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (inked(box.x() + x, box.y() + y))
                result.setPixel(x, y, Black);
    const FT_GlyphSlot slot = face->glyph;
    // The advance is in 26.6 fixed point; unhinted, so it is rounded here.
    const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
    // bitmap_top counts upwards from the baseline, offset downwards: a top of 40 with 2 blank rows
    // cropped gives y = -40 + 2 = -38.
    return {result, QPoint(slot->bitmap_left + box.x(), -slot->bitmap_top + box.y()), advance};
}

} // namespace siloma::tools
