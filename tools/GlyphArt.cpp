/*
 * Turns characters of one font into one-bit glyph sheets and into smoothed icons. The sheets and
 * the small icon place ink that a GlyphRenderer supplies, centred in a cell, and ink too large for
 * its cell throws instead of being cut. The larger icons start from the same centring on a square
 * IconOversampling times as wide, then reduce each block of fine pixels to one output pixel by
 * counting. In the one-bit images index 0 is ink and index 1 is white, which the counting relies
 * on.
 */
#include "GlyphArt.h"

#include "RusSyllables.h"

#include <stdexcept>

namespace siloma::tools {

std::optional<std::filesystem::path> locateGlyphFont()
{
    return FontFile::locate(GlyphFamily);
}

// Both names must match: the file name of the resolved path and the family stored in the font
// itself. Either one alone could belong to a different font.
void checkGlyphFont(const FontFile& font)
{
    if (font.path().filename() != GlyphFontFile || font.familyName() != GlyphFamily)
        throw std::runtime_error("fontconfig gives " + font.path().string() + " (family \"" + font.familyName()
                                 + "\") for " + GlyphFamily + ", expected the file " + GlyphFontFile
                                 + " of package fonts-ipafont-gothic");
}

QImage centredGlyph(const GlyphRenderer& renderer, char32_t character, int size)
{
    const QImage ink = renderer.ink(character);
    if (ink.width() > size || ink.height() > size)
        throw std::runtime_error("a glyph is larger than its square");
    QImage square = blankMono(size, size);
    // An odd leftover pixel goes to the left and to the bottom. Ink of 51 x 51 in a square of 60
    // gets 5 pixels left and 4 right, 4 above and 5 below.
    drawInk(square, QPoint((size + 1 - ink.width()) / 2, (size - ink.height()) / 2), ink);
    return square;
}

QImage glyphSheet(const GlyphRenderer& renderer, Syllabary syllabary)
{
    QImage sheet = blankMono(SheetWidth, SheetHeight);
    for (int row = 0; row < RowCount; ++row) {
        const char32_t character = syllabary == Syllabary::Hiragana ? HiraganaOfRow[static_cast<std::size_t>(row)]
                                                                    : katakanaOfRow(row);
        // Cells fill line by line; contactSheet finds them again with the same division and
        // remainder, so the two must change together.
        const QPoint cell(CellSize * (row % SheetColumns), CellSize * (row / SheetColumns));
        drawInk(sheet, cell, centredGlyph(renderer, character, CellSize));
    }
    return sheet;
}

QImage yoonGlyph(const GlyphRenderer& renderer, char32_t large, char32_t small)
{
    const GlyphRenderer::PlacedInk first = renderer.placedInk(large);
    GlyphRenderer::PlacedInk second = renderer.placedInk(small);
    // Moving the second kana by the first one's advance sets the pair as running text would, with
    // the font's own spacing.
    second.offset.rx() += first.advance;
    const QRect firstBox(first.offset, first.ink.size());
    const QRect secondBox(second.offset, second.ink.size());
    // The pair is measured and centred as one box, which keeps the small kana's position relative
    // to the large one. Centring each alone would lose it.
    const QRect box = firstBox | secondBox;
    if (box.width() > YoonCellWidth || box.height() > CellSize)
        throw std::runtime_error("a yōon is larger than its cell");
    const QPoint origin((YoonCellWidth + 1 - box.width()) / 2, (CellSize - box.height()) / 2);
    QImage cell = blankMono(YoonCellWidth, CellSize);
    // Subtracting the box's corner makes both positions relative to the pair: with the box
    // starting at x = 4, an ink at 64 lands 60 right of the origin.
    drawInk(cell, origin + (firstBox.topLeft() - box.topLeft()), first.ink);
    drawInk(cell, origin + (secondBox.topLeft() - box.topLeft()), second.ink);
    return cell;
}

QImage yoonSheet(const GlyphRenderer& renderer, Syllabary syllabary)
{
    // One constant shift turns both hiragana of a pair into their katakana, so a single table
    // serves both sheets.
    const char32_t offset = syllabary == Syllabary::Katakana ? KatakanaOffset : 0;
    QImage sheet = blankMono(SheetWidth, CellSize * YoonSheetRows);
    for (int y = 0; y < YoonCount; ++y) {
        const YoonKana& kana = HiraganaOfYoon[static_cast<std::size_t>(y)];
        const QPoint cell(YoonCellWidth * (y % 2), CellSize * (y / 2));
        drawInk(sheet, cell, yoonGlyph(renderer, kana.large + offset, kana.small + offset));
    }
    return sheet;
}

QImage iconImage(const GlyphRenderer& renderer)
{
    return centredGlyph(renderer, U'あ', IconSize);
}

namespace {

constexpr int BlockPixels = IconOversampling * IconOversampling;

// The one-bit あ at IconOversampling times `size`, the em in the 48 x 48 icon's
// ratio to its square.
QImage fineIconGlyph(FontFile& font, int size)
{
    const int fine = size * IconOversampling;
    // Multiplies before dividing, and adds half the divisor to round to the nearest pixel size.
    const int pixelSize = (IconPixelSize * fine + IconSize / 2) / IconSize;
    return centredGlyph(GlyphRenderer(font, pixelSize), U'あ', fine);
}

// How many of the fine pixels of the block of (x, y) are white (0..BlockPixels).
int whiteInBlock(const QImage& fine, int x, int y)
{
    // The sum of the indices is the count, since white is 1 and ink is 0.
    int white = 0;
    for (int dy = 0; dy < IconOversampling; ++dy)
        for (int dx = 0; dx < IconOversampling; ++dx)
            white += fine.pixelIndex(x * IconOversampling + dx, y * IconOversampling + dy);
    return white;
}

// Whether the fine pixel (x, y) lies on a tile of `fine` pixels with corners of
// radius `radius`, tested at the pixel's centre.
bool onTile(int x, int y, int fine, int radius)
{
    // Gives 0 between the corner zones, else how deep v lies in one, from 1 to radius at the edge.
    // With fine 64 and radius 8, both 7 and 56 give 1, and both 0 and 63 give 8.
    const auto outside = [&](int v) {
        return v < radius ? radius - v : v >= fine - radius ? v - (fine - radius - 1) : 0;
    };
    // Only a pixel deep in both directions can be cut off. At radius 8, pixel (0, 0) gives 225 +
    // 225 = 450, over 256 and so off the tile; (2, 2) gives 121 + 121 = 242 and stays.
    const int cx = outside(x), cy = outside(y);
    // Doubled to stay in integers: centre offset (2c - 1) against 2 r.
    return cx == 0 || cy == 0 || (2 * cx - 1) * (2 * cx - 1) + (2 * cy - 1) * (2 * cy - 1) <= 4 * radius * radius;
}

} // namespace

QImage largeIconImage(FontFile& font, int size)
{
    const QImage sharp = fineIconGlyph(font, size);
    QImage icon(size, size, QImage::Format_Grayscale8);
    for (int y = 0; y < size; ++y) {
        uchar* line = icon.scanLine(y);
        // Rounded to nearest: a block without ink gives exactly 255, a solid one 0.
        for (int x = 0; x < size; ++x)
            line[x] = static_cast<uchar>((whiteInBlock(sharp, x, y) * 255 + BlockPixels / 2) / BlockPixels);
    }
    return icon;
}

QImage windowsIconImage(FontFile& font, int size)
{
    const QImage sharp = fineIconGlyph(font, size);
    const int fine = size * IconOversampling;
    const int radius = fine / 8;
    QImage icon(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < size; ++x) {
            // Per block: ink (black) pixels, and white pixels of the tile that no
            // ink covers; the rest is transparent ground.
            int ink = 0, tile = 0;
            for (int dy = 0; dy < IconOversampling; ++dy)
                for (int dx = 0; dx < IconOversampling; ++dx) {
                    const int fx = x * IconOversampling + dx, fy = y * IconOversampling + dy;
                    // Ink is tested before the tile, so a stroke reaching into a cut corner stays
                    // opaque.
                    if (sharp.pixelIndex(fx, fy) == 0)
                        ++ink;
                    else if (onTile(fx, fy, fine, radius))
                        ++tile;
                }
            const int covered = ink + tile;
            const int alpha = (covered * 255 + BlockPixels / 2) / BlockPixels;
            // The format is not premultiplied, so grey averages the covered pixels alone and alpha
            // carries the coverage. In a block of 16 with 4 ink and 4 tile pixels, both come to
            // 128. An uncovered block would divide by zero, hence the test.
            const int grey = covered == 0 ? 0 : (tile * 255 + covered / 2) / covered;
            line[x] = qRgba(grey, grey, grey, alpha);
        }
    }
    return icon;
}

} // namespace siloma::tools
