// ImageList: masks, drawing through a mask with clipping, copying between lists.

#include "GlyphSheets.h"
#include "ImageList.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>

namespace siloma {
namespace {

// The tests below also write 60, 240 and 120 as plain numbers, so they hold only while this is 60.
constexpr int Size = ImageList::ImageSize;

QImage blankSurface(int width, int height)
{
    QImage surface(width, height, QImage::Format_Mono);
    surface.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // A new QImage has uninitialised pixels. Index 1 is white in the table above, and the fill
    // also gives the row padding a known value, which the byte comparison in the drawing test
    // needs.
    surface.fill(1);
    return surface;
}

bool isBlack(const QImage& image, int x, int y)
{
    // Works on grey levels, so it serves both the 8-bit pictures and the one-bit surfaces;
    // anything darker than 128 counts as black.
    return qGray(image.pixel(x, y)) < 128;
}

// A 60 x 60 grey picture with a seeded scatter of black pixels (about one in three).
QImage scatter(unsigned seed)
{
    QImage picture(Size, Size, QImage::Format_Grayscale8);
    picture.fill(255);
    std::mt19937 random(seed);
    // One number is drawn per pixel, row by row, so the seed alone decides the picture. On this
    // 8-bit format setPixel takes a colour, not an index as on one-bit images.
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            if (random() % 3 == 0)
                picture.setPixel(x, y, qRgb(0, 0, 0));
    return picture;
}

TEST(ImageListTest, AppendKeepsTheBlackPixelsAsTheMask)
{
    const QImage picture = scatter(1);
    ImageList list;
    list.append(picture);
    ASSERT_EQ(list.count(), 1);
    const QImage& mask = list.mask(0);
    EXPECT_EQ(mask.format(), QImage::Format_Mono);
    // Ink is index 0 in every mask, whatever the format of the source picture. The tests below
    // depend on this when they read pixelIndex(x, y) == 0 as ink.
    EXPECT_EQ(mask.color(0), qRgb(0, 0, 0));
    EXPECT_EQ(mask.color(1), qRgb(255, 255, 255));
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            ASSERT_EQ(mask.pixelIndex(x, y) == 0, isBlack(picture, x, y)) << x << "," << y;
}

TEST(ImageListTest, RejectsWrongSizesIndexesAndSurfaces)
{
    ImageList list;
    EXPECT_THROW(list.append(QImage(60, 59, QImage::Format_Mono)), std::invalid_argument);
    EXPECT_THROW(list.append(QImage(61, 60, QImage::Format_Mono)), std::invalid_argument);
    list.append(scatter(2));
    // Index 1 is the first one past the end. That it throws also shows that the two refused
    // pictures above left nothing in the list.
    EXPECT_THROW(list.mask(1), std::out_of_range);
    EXPECT_THROW(list.mask(-1), std::out_of_range);
    QImage surface = blankSurface(Size, Size);
    EXPECT_THROW(list.draw(surface, QPoint(0, 0), 1), std::out_of_range);
    QImage colour(Size, Size, QImage::Format_RGB32);
    // Index 0 is valid here and in the next draw, so only the surface can be the reason for the
    // exception.
    EXPECT_THROW(list.draw(colour, QPoint(0, 0), 0), std::invalid_argument);
    QImage inverted = blankSurface(Size, Size);
    // The format is right but the indexes are swapped: writing index 0 for ink would turn pixels
    // white on this surface.
    inverted.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    EXPECT_THROW(list.draw(inverted, QPoint(0, 0), 0), std::invalid_argument);
    // Nine cells at four to a row need three rows, 180 pixels high.
    EXPECT_THROW(ImageList::fromSheet(QImage(240, 119, QImage::Format_Mono), 9), std::invalid_argument);
    // Even for a single cell the sheet must be wide enough for a full row of four, 240 pixels.
    EXPECT_THROW(ImageList::fromSheet(QImage(239, 60, QImage::Format_Mono), 1), std::invalid_argument);
}

struct DrawCase {
    int width;
    int height;
    // Where the image's top left corner goes on the surface; it may be negative or lie wholly
    // outside.
    QPoint at;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in failure
// messages, so it has to stay in the namespace of DrawCase.
void PrintTo(const DrawCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << " surface, image at (" << c.at.x() << ", " << c.at.y() << ")";
}

class ImageListDrawTest : public testing::TestWithParam<DrawCase> {};

// Drawing over a surface that already has black pixels: every black pixel stays
// black, and exactly the mask's black pixels that land on the surface are added.
TEST_P(ImageListDrawTest, AddsExactlyTheMaskInkClippedToTheSurface)
{
    const DrawCase c = GetParam();
    ImageList list;
    list.append(scatter(3));
    list.append(scatter(4));
    QImage surface = blankSurface(c.width, c.height);
    // On surfaces smaller than 60 x 60 this first draw is clipped too.
    list.draw(surface, QPoint(0, 0), 1); // something already on the surface
    const QImage before = surface.copy();

    list.draw(surface, c.at, 0);

    const QImage& mask = list.mask(0);
    QImage expected = before.copy();
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Surface coordinates become mask coordinates by subtracting the offset: with the
            // image at (-7, -2), surface pixel (0, 0) shows mask pixel (7, 2).
            const int mx = x - c.at.x();
            const int my = y - c.at.y();
            // The range tests come first so that pixelIndex is never asked for a pixel outside the
            // mask.
            const bool underInk = mx >= 0 && my >= 0 && mx < Size && my < Size && mask.pixelIndex(mx, my) == 0;
            ASSERT_EQ(isBlack(surface, x, y), isBlack(before, x, y) || underInk) << x << "," << y;
            if (underInk)
                expected.setPixel(x, y, 0);
        }
    // Not a bit is written past the surface's right edge either (the row padding).
    for (int y = 0; y < c.height; ++y)
        ASSERT_EQ(std::memcmp(surface.constScanLine(y), expected.constScanLine(y),
                              static_cast<std::size_t>(surface.bytesPerLine())),
                  0)
            << "row " << y;
}

// The offsets cover an exact fit, shifts within and beyond a byte, and clipping at each edge. At
// (-59, 59) a single pixel remains visible, the 45 x 37 surface cuts all four sides, and (60, 0),
// (0, -60) and (-1000000, 5) miss the surface entirely.
INSTANTIATE_TEST_SUITE_P(Placements, ImageListDrawTest,
                         testing::Values(DrawCase{60, 60, {0, 0}}, DrawCase{100, 70, {3, 5}}, DrawCase{100, 70, {13, 0}},
                                         DrawCase{61, 61, {1, 1}}, DrawCase{60, 60, {-7, -2}},
                                         DrawCase{60, 60, {-59, 59}}, DrawCase{45, 37, {-3, -11}},
                                         DrawCase{60, 60, {60, 0}}, DrawCase{60, 60, {0, -60}},
                                         DrawCase{60, 60, {-1000000, 5}}, DrawCase{200, 61, {130, 3}}),
                         [](const testing::TestParamInfo<DrawCase>& info) {
                             const DrawCase& c = info.param;
                             // Test names may hold only letters, digits and underscores, so a
                             // minus sign becomes m: offset (-7, -2) gives Surface60x60Atm7_m2.
                             // Names must also be unique within the suite.
                             auto number = [](int n) { return (n < 0 ? "m" : "") + std::to_string(n < 0 ? -n : n); };
                             return "Surface" + number(c.width) + "x" + number(c.height) + "At" + number(c.at.x()) + "_"
                                    + number(c.at.y());
                         });

TEST(ImageListTest, GlyphOnWhiteLeavesExactlyItsMask)
{
    const ImageList hiragana = hiraganaGlyphs();
    QImage surface = blankSurface(Size, Size);
    hiragana.draw(surface, QPoint(0, 0), 0);
    EXPECT_EQ(surface, hiragana.mask(0));
}

TEST(ImageListTest, GlyphOverGlyphAddsBlackAndRemovesNone)
{
    const ImageList katakana = katakanaGlyphs();
    QImage surface = blankSurface(Size, Size);
    katakana.draw(surface, QPoint(0, 0), 0);
    katakana.draw(surface, QPoint(0, 0), 70);
    int added = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const bool inkA = katakana.mask(0).pixelIndex(x, y) == 0;
            const bool inkPo = katakana.mask(70).pixelIndex(x, y) == 0;
            ASSERT_EQ(isBlack(surface, x, y), inkA || inkPo) << x << "," << y;
            added += inkPo && !inkA;
        }
    // Guards the loop above: if the second glyph lay wholly within the first, nothing would have
    // shown that black is added.
    EXPECT_GT(added, 0);
}

TEST(ImageListTest, AppendAllCopiesBothSetsInOrder)
{
    const ImageList hiragana = hiraganaGlyphs();
    const ImageList katakana = katakanaGlyphs();
    ImageList full;
    full.appendAll(hiragana);
    full.appendAll(katakana);
    ASSERT_EQ(full.count(), 142);
    // source points at the local lists above, which outlive the loop. The four entries are the
    // first and last mask of each set, around the seam between 70 and 71.
    struct Copy {
        int fullIndex;
        const ImageList* source;
        int index;
    };
    for (const Copy& c :
         {Copy{0, &hiragana, 0}, Copy{70, &hiragana, 70}, Copy{71, &katakana, 0}, Copy{141, &katakana, 70}}) {
        EXPECT_EQ(full.mask(c.fullIndex), c.source->mask(c.index)) << c.fullIndex;
        QImage fromFull = blankSurface(Size, Size);
        QImage fromSource = blankSurface(Size, Size);
        full.draw(fromFull, QPoint(0, 0), c.fullIndex);
        c.source->draw(fromSource, QPoint(0, 0), c.index);
        EXPECT_EQ(fromFull, fromSource) << c.fullIndex;
    }
    // Each set holds 71 masks, so i = 70 is the last of the first set, and i = 141 gives 141 % 71
    // = 70, the last of the second.
    for (int i = 0; i < 142; ++i)
        ASSERT_EQ(full.mask(i), (i < 71 ? hiragana : katakana).mask(i % 71)) << i;
}

TEST(ImageListTest, AppendAllOfItselfDoublesTheList)
{
    ImageList list;
    list.append(scatter(5));
    list.append(scatter(6));
    // The list is source and target at once. Only the two masks present at the start may be
    // copied; a loop running to the current count would chase its own end.
    list.appendAll(list);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.mask(2), list.mask(0));
    EXPECT_EQ(list.mask(3), list.mask(1));
    // With two equal masks the checks above could not tell a wrong order from the right one.
    EXPECT_NE(list.mask(0), list.mask(1));
}

TEST(ImageListTest, FromSheetCutsCellsFourToARow)
{
    QImage sheet(240, 120, QImage::Format_Grayscale8);
    sheet.fill(255);
    // A black dot at a different place in each of the first six cells.
    for (int i = 0; i < 6; ++i)
        sheet.setPixel(60 * (i % 4) + i, 60 * (i / 4) + 2 * i, qRgb(0, 0, 0));
    // The sheet has room for eight cells; the count, not the sheet size, decides how many are cut.
    const ImageList list = ImageList::fromSheet(sheet, 6);
    ASSERT_EQ(list.count(), 6);
    for (int i = 0; i < 6; ++i) {
        const QImage& mask = list.mask(i);
        int black = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                black += mask.pixelIndex(x, y) == 0;
        EXPECT_EQ(black, 1) << i;
        EXPECT_EQ(mask.pixelIndex(i, 2 * i), 0) << i;
    }
}

// One-bit sheets are read 60 pixels at a time, at bit offsets 0 and 4 within a
// byte: the masks are those of the same sheet as grey levels, whichever colour
// index is the ink (black and white either way round, or two dark colours).
TEST(ImageListTest, FromSheetReadsOneBitSheetsLikeGreyOnes)
{
    const QList<QList<QRgb>> colourTables = {{qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                             {qRgb(255, 255, 255), qRgb(0, 0, 0)},
                                             {qRgb(90, 90, 90), qRgb(20, 20, 20)}};
    // Seeded once outside the loop, so each colour table is tried with a different pattern.
    std::mt19937 random(7);
    for (const QList<QRgb>& colours : colourTables) {
        QImage sheet(244, 120, QImage::Format_Mono); // wider than four cells: unused bytes past them
        sheet.setColorTable(colours);
        // The random bit is a colour index, so the table decides whether a 0 is the lighter or the
        // darker colour.
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                sheet.setPixel(x, y, random() % 2);
        // Cells in a row start at bits 0, 60, 120 and 180, that is byte 0, byte 7 bit 4, byte 15
        // and byte 22 bit 4. Eight cells cover both offsets in both rows.
        const ImageList fromBits = ImageList::fromSheet(sheet, 8);
        const ImageList fromGrey = ImageList::fromSheet(sheet.convertToFormat(QImage::Format_Grayscale8), 8);
        ASSERT_EQ(fromBits.count(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(fromBits.mask(i), fromGrey.mask(i)) << "cell " << i << ", colour 0 " << std::hex << colours[0];
    }
}

} // namespace
} // namespace siloma
