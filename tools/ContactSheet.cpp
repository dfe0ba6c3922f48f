/*
 * Builds a check picture purely from pixels, digits included, out of two finished glyph sheets.
 * contactSheet lays the entries out in a grid and, for each row, has drawNumber write the label
 * and drawCell enlarge the cell of that same index from both sheets. All drawing goes to absolute
 * positions with no bounds check here, so the layout constants must leave room for it.
 */
#include "ContactSheet.h"

#include "GlyphArt.h"
#include "RusSyllables.h"

#include <array>

namespace siloma::tools {

namespace {

constexpr int Scale = 2;
constexpr int Cell = CellSize * Scale;
constexpr int Gap = 16;
constexpr int LabelWidth = 52;
// With 60-pixel cells this is 52 + 120 + 8 + 120 + 16 = 316. The last Gap belongs to the entry, so
// the image adds just one more, at the left.
constexpr int EntryWidth = LabelWidth + Cell + Gap / 2 + Cell + Gap;
constexpr int EntryHeight = Cell + Gap;
constexpr int EntriesPerLine = 6;
constexpr int Margin = 3; // the clear border every glyph keeps

const QRgb Ink = qRgb(0, 0, 0);
const QRgb Frame = qRgb(160, 160, 160);
const QRgb Guide = qRgb(150, 190, 255);
const QRgb LabelInk = qRgb(200, 0, 0);

// Row numbers in a 3 x 5 pixel digit font, so that the sheet needs no text font.
constexpr std::array<std::array<const char*, 5>, 10> Digits = {{
    {"###", "#.#", "#.#", "#.#", "###"},
    {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"},
    {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"},
    {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
}};
constexpr int DigitScale = 4;

void fill(QImage& image, int x, int y, int width, int height, QRgb colour)
{
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            image.setPixel(x + i, y + j, colour);
}

// The number must not be negative: a minus sign has no digit value to index Digits with. Each
// digit advances 16 pixels, so three fit in LabelWidth.
void drawNumber(QImage& image, int x, int y, int number)
{
    const QString text = QString::number(number);
    for (QChar c : text) {
        const auto& digit = Digits[static_cast<std::size_t>(c.digitValue())];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (digit[static_cast<std::size_t>(row)][col] == '#')
                    fill(image, x + col * DigitScale, y + row * DigitScale, DigitScale, DigitScale, LabelInk);
        x += 4 * DigitScale;
    }
}

// One cell of a sheet, enlarged, in a grey frame with the margin guides inside.
void drawCell(QImage& image, int x, int y, const QImage& sheet, int index)
{
    const int sx = CellSize * (index % SheetColumns);
    const int sy = CellSize * (index / SheetColumns);
    // The white square laid over this one leaves a one-pixel ring as the frame.
    fill(image, x - 1, y - 1, Cell + 2, Cell + 2, Frame);
    fill(image, x, y, Cell, Cell, qRgb(255, 255, 255));
    for (int i = 0; i < Cell; ++i) {
        // The guides fall on pixels 6 and 113 of 120, the outermost that permitted ink may reach.
        // Ink is painted later and covers them, so a breach shows as black beyond the line.
        for (int edge : {Margin * Scale, (CellSize - Margin) * Scale - 1}) {
            image.setPixel(x + i, y + edge, Guide);
            image.setPixel(x + edge, y + i, Guide);
        }
    }
    for (int j = 0; j < CellSize; ++j)
        for (int i = 0; i < CellSize; ++i)
            if (qGray(sheet.pixel(sx + i, sy + j)) < 128)
                fill(image, x + i * Scale, y + j * Scale, Scale, Scale, Ink);
}

} // namespace

QImage contactSheet(const QImage& hiragana, const QImage& katakana)
{
    // Rounds up, so that a last line only partly filled still gets its height.
    const int lines = (RowCount + EntriesPerLine - 1) / EntriesPerLine;
    QImage image(Gap + EntriesPerLine * EntryWidth, Gap + lines * EntryHeight, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    for (int row = 0; row < RowCount; ++row) {
        const int x = Gap + EntryWidth * (row % EntriesPerLine);
        const int y = Gap + EntryHeight * (row / EntriesPerLine);
        drawNumber(image, x, y + 4, row);
        drawCell(image, x + LabelWidth, y, hiragana, row);
        drawCell(image, x + LabelWidth + Cell + Gap / 2, y, katakana, row);
    }
    return image;
}

} // namespace siloma::tools
