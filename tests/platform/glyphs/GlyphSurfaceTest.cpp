// The glyph surface: one-bit drawing, and an enlargement by whole pixels that
// shows only black and white and is redone only when something changed.

#include "GlyphSurface.h"
#include "ImageList.h"

#include <QTest>

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using siloma::GlyphSurface;

// A 60 x 60 mask (black = glyph) with a fixed pseudo-random pattern.
QImage patternMask(unsigned seed)
{
    QImage mask(GlyphSurface::Side, GlyphSurface::Side, QImage::Format_Mono);
    // On a one-bit image setPixel takes a colour index, so this table is what makes index 0 black
    // ink and index 1 white.
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    std::mt19937 random(seed);
    // The standard fixes the output of mt19937, so a seed gives the same mask on every platform.
    // About a third of the pixels come out black.
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            mask.setPixel(x, y, random() % 3 == 0 ? 0 : 1);
    return mask;
}

bool isBlack(const QImage& image, int x, int y)
{
    // pixel() also returns the alpha byte, 0xff000000 for opaque black, so it is masked off before
    // the comparison.
    return (image.pixel(x, y) & 0xffffffu) == 0;
}

TEST(ScaleByWholePixels, EachTargetPixelIsTheSourcePixelAtFloorOfItsScaledPosition)
{
    const QImage source = patternMask(1);
    for (const QSize size : {QSize(80, 80), QSize(60, 60), QSize(100, 100), QSize(45, 45), QSize(80, 60)}) {
        const QImage scaled = siloma::scaleByWholePixels(source, size);
        ASSERT_EQ(scaled.size(), size);
        // Integer division gives the floor. At width 80, x = 79 reads 4740 / 80 = column 59, the
        // last one; at width 45, x = 2 and 3 read columns 2 and 4, so a reduction skips column 3.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(isBlack(scaled, x, y), isBlack(source, x * 60 / size.width(), y * 60 / size.height()))
                    << size.width() << "x" << size.height() << " at " << x << "," << y;
    }
}

// A grey picture (the table pictures) stays 8-bit grey: no 32-bit copy, the same levels.
TEST(ScaleByWholePixels, AGreySourceGivesAGreyResultWithItsLevels)
{
    QImage source(7, 5, QImage::Format_Grayscale8);
    // The sum reaches 37 * 6 + 11 * 4 = 266, which wraps to 10 in a byte. All 35 levels still
    // differ, so a pixel taken from the wrong place is noticed.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.scanLine(y)[x] = static_cast<uchar>(37 * x + 11 * y);
    const QSize size(10, 8);
    const QImage scaled = siloma::scaleByWholePixels(source, size);
    ASSERT_EQ(scaled.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(scaled.size(), size);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            ASSERT_EQ(scaled.constScanLine(y)[x], source.constScanLine(y * 5 / 8)[x * 7 / 10]) << x << "," << y;
}

TEST(ScaleByWholePixels, At80EveryThirdColumnIsDoubledAndNoneIsDropped)
{
    std::multiset<int> sources;
    // Four target columns cover three source columns: x = 0 to 3 give 0, 0, 1, 2, and x = 4 starts
    // the next group at 3.
    for (int x = 0; x < 80; ++x)
        sources.insert(x * 60 / 80);
    for (int column = 0; column < 60; ++column)
        EXPECT_EQ(sources.count(column), column % 3 == 0 ? 2u : 1u) << column;
}

TEST(GlyphSurface, StartsWhiteAndFillWhiteWhitensEverything)
{
    GlyphSurface surface;
    EXPECT_EQ(surface.surface().format(), QImage::Format_Mono);
    EXPECT_EQ(surface.surface().size(), QSize(60, 60));
    EXPECT_EQ(surface.surface().colorTable(), (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    QImage white(60, 60, QImage::Format_Mono);
    white.setColorTable(surface.surface().colorTable());
    white.fill(1);
    EXPECT_EQ(surface.surface(), white);

    siloma::ImageList list;
    list.append(patternMask(2));
    // Ink has to be on the surface first; on a fresh one the check after fillWhite would pass even
    // if the call did nothing.
    surface.drawListImage(list, 0);
    EXPECT_NE(surface.surface(), white);
    surface.fillWhite();
    EXPECT_EQ(surface.surface(), white);
}

TEST(GlyphSurface, DrawingAddsTheMaskBlackAndTurnsNoBlackWhite)
{
    siloma::ImageList list;
    list.append(patternMask(3));
    list.append(patternMask(4));
    GlyphSurface surface;
    surface.drawListImage(list, 0);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(isBlack(surface.surface(), x, y), isBlack(list.mask(0), x, y)) << x << "," << y;
    // No fillWhite in between: the second mask lands on the first, so a pixel must now be black
    // when either mask has ink there.
    surface.drawListImage(list, 1);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(isBlack(surface.surface(), x, y), isBlack(list.mask(0), x, y) || isBlack(list.mask(1), x, y));
}

TEST(GlyphSurface, TheScreenShowsTheEnlargedSurfaceInPureBlackAndWhite)
{
    siloma::ImageList list;
    list.append(patternMask(5));
    GlyphSurface surface;
    surface.drawListImage(list, 0);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));

    // Enlarged (at 120 and 144 dpi), one to one (at 96 dpi), reduced, and
    // neither a multiple of the surface nor square.
    for (const QSize size : {QSize(80, 80), QSize(60, 60), QSize(45, 45), QSize(100, 100), QSize(97, 61)}) {
        surface.resize(size);
        // grab() renders the widget at its new size without waiting for a paint event. It returns
        // device pixels, so the size check below relies on a device pixel ratio of 1.
        const QImage shown = surface.grab().toImage();
        ASSERT_EQ(shown.size(), size);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y) & 0xffffffu;
                // Smooth scaling would blend neighbouring pixels into greys, which this rejects.
                ASSERT_TRUE(pixel == 0 || pixel == 0xffffffu) << x << "," << y;
                ASSERT_EQ(pixel == 0, isBlack(list.mask(0), x * 60 / size.width(), y * 60 / size.height()))
                    << size.width() << "x" << size.height() << " at " << x << "," << y;
            }
        }
    }
}

TEST(GlyphSurface, TheEnlargementIsRedoneOnlyAfterAChange)
{
    GlyphSurface surface;
    surface.resize(80, 80);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    // A QImage keeps its cacheKey while its contents are untouched, so an equal key means the
    // enlargement was reused and a new key means it was made again.
    const qint64 first = surface.shownImage().cacheKey();
    // repaint() paints before it returns, so a needless rebuild would already show in the key.
    surface.repaint();
    EXPECT_EQ(surface.shownImage().cacheKey(), first);

    // The surface is already white here, so no pixel changes, yet a new enlargement is expected:
    // the call itself counts as the change.
    surface.fillWhite();
    const qint64 afterFill = surface.shownImage().cacheKey();
    EXPECT_NE(afterFill, first);

    // The glyph pixels stay the same; the new widget size alone must make the old enlargement
    // invalid.
    surface.resize(100, 100);
    EXPECT_NE(surface.shownImage().cacheKey(), afterFill);
    EXPECT_EQ(surface.shownImage().size(), QSize(100, 100));
}

} // namespace
