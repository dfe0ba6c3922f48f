// The glyph sheets and the icon compiled into the program: size, colours, order,
// placement within the cell, and agreement with the generator that made them.

#include "GlyphSheets.h"
#include "ImageList.h"
#include "RusSyllables.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <set>

namespace siloma {
namespace {

constexpr int Size = ImageList::ImageSize;

bool isPureBlackOrWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255))
                return false;
        }
    return true;
}

struct Ink {
    QRect box;
    int pixels = 0;
    double centreX() const { return (box.left() + box.right()) / 2.0; }
    double centreY() const { return (box.top() + box.bottom()) / 2.0; }
};

// Black (grey level below 128) pixels of a picture in any format.
Ink inkOf(const QImage& mask)
{
    Ink ink;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (qGray(mask.pixel(x, y)) < 128) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.pixels;
            }
    return ink;
}

struct Sheet {
    const char* name;
    QString resource;
    std::function<ImageList()> glyphs;
};

const Sheet Hiragana{"hiragana", ":/hiragana.pbm", hiraganaGlyphs};
const Sheet Katakana{"katakana", ":/katakana.pbm", katakanaGlyphs};

TEST(GlyphAssetsTest, SheetsAreBlackAndWhiteWithEmptySpareCells)
{
    for (const Sheet& sheet : {Hiragana, Katakana}) {
        SCOPED_TRACE(sheet.name);
        const QImage image(sheet.resource);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(240, 1140));
        EXPECT_TRUE(isPureBlackOrWhite(image));
        for (int cell = GlyphsPerSheet; cell < 76; ++cell) {
            const QImage spare = image.copy(60 * (cell % 4), 60 * (cell / 4), 60, 60);
            EXPECT_EQ(inkOf(spare).pixels, 0) << "cell " << cell;
        }
    }
}

TEST(GlyphAssetsTest, EachSetHas71MasksOf60By60)
{
    for (const Sheet& sheet : {Hiragana, Katakana}) {
        const ImageList list = sheet.glyphs();
        ASSERT_EQ(list.count(), 71) << sheet.name;
        for (int i = 0; i < list.count(); ++i) {
            EXPECT_EQ(list.mask(i).size(), QSize(Size, Size));
            EXPECT_GT(inkOf(list.mask(i)).pixels, 100) << sheet.name << " " << i;
        }
    }
}

TEST(GlyphAssetsTest, IconIsAnOpaqueTwoColour48By48Picture)
{
    const QImage icon(":/siloma-icon.pbm");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(48, 48));
    EXPECT_FALSE(icon.hasAlphaChannel());
    EXPECT_TRUE(isPureBlackOrWhite(icon));
    const Ink ink = inkOf(icon);
    EXPECT_GE(ink.box.width(), 36);
    EXPECT_GE(ink.box.height(), 36);
}

// The ink box of a square icon, brought back to 48 x 48, is the 48 x 48 icon's to
// within `pixels` (of the 48) on every side.
void expectInkBoxOf(const QImage& icon, const Ink& small, double pixels)
{
    const QRect box = inkOf(icon).box;
    const double scale = 48.0 / icon.width();
    EXPECT_NEAR(box.left() * scale, small.box.left(), pixels);
    EXPECT_NEAR(box.top() * scale, small.box.top(), pixels);
    EXPECT_NEAR((box.right() + 1) * scale, small.box.right() + 1, pixels);
    EXPECT_NEAR((box.bottom() + 1) * scale, small.box.bottom() + 1, pixels);
}

// The larger icons installed for desktops: opaque grey squares of the same あ,
// placed as in the 48 x 48 icon.
TEST(GlyphAssetsTest, LargeIconsAreOpaqueGreyEnlargementsOfTheIcon)
{
    const Ink small = inkOf(QImage(":/siloma-icon.pbm"));
    for (const int size : {64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon(QString(SILOMA_ASSETS_DIR "/icons/siloma-%1.png").arg(size));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_FALSE(icon.hasAlphaChannel());
        EXPECT_TRUE(icon.allGray());
        EXPECT_EQ(icon.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(icon.pixel(size - 1, size - 1), qRgb(255, 255, 255));
        // Smoothed edges: some pixels are neither black nor white.
        EXPECT_FALSE(isPureBlackOrWhite(icon));
        // The dark part, brought back to 48 x 48, covers the small icon's ink box
        // to within a pixel and a half on every side.
        expectInkBoxOf(icon, small, 1.5);
    }
}

// The Windows icon's pictures: each size drawn afresh (not a resized picture),
// black あ on a white tile with rounded corners, the corners transparent; the ink
// where the 48 x 48 icon has it, scaled.
TEST(GlyphAssetsTest, WindowsIconsAreTransparentCorneredTilesOfTheIcon)
{
    const Ink small = inkOf(QImage(":/siloma-icon.pbm"));
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        SCOPED_TRACE(size);
        const QImage icon = QImage(QString(SILOMA_ASSETS_DIR "/icons/windows/siloma-%1.png").arg(size))
                                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        // The corner pixel lies outside the rounding (radius size / 8) but for the
        // part that a radius under 3.5 pixels still covers.
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)}) {
            if (size >= 32)
                EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
            else
                EXPECT_LT(qAlpha(icon.pixel(corner)), 128) << corner.x() << "," << corner.y();
        }
        // The middle of each edge is on the opaque tile: white, or the glyph's ink.
        EXPECT_EQ(icon.pixel(size / 2, 0) | 0xff000000u, icon.pixel(size / 2, 0));
        EXPECT_EQ(icon.pixel(0, size / 2) | 0xff000000u, icon.pixel(0, size / 2));
        // Some pixels partly transparent (smoothed corners), some black, some grey.
        bool partial = false, black = false, grey = false;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = icon.pixel(x, y);
                partial |= qAlpha(pixel) > 0 && qAlpha(pixel) < 255;
                black |= pixel == qRgb(0, 0, 0);
                grey |= qAlpha(pixel) == 255 && qGray(pixel) > 0 && qGray(pixel) < 255;
            }
        EXPECT_TRUE(partial);
        EXPECT_TRUE(black || size < 24); // the smallest have no stroke a full pixel wide
        EXPECT_TRUE(grey);
        // The ink as the icon shows on a white ground.
        QImage onWhite(icon.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter(&onWhite).drawImage(0, 0, icon);
        expectInkBoxOf(onWhite, small, 3);
    }
}

// Ink box, ink pixel count and centre of glyphs named by their place, recorded
// from the committed sheets (IPAGothic at 54 pixels). A different order, a
// different character or a shifted glyph changes them.
struct Fingerprint {
    const Sheet* sheet;
    int index;
    QRect box;
    int pixels;
};

TEST(GlyphAssetsTest, KnownGlyphsAreInTheirPlaces)
{
    const Fingerprint cases[] = {
        {&Hiragana, 0, QRect(9, 7, 42, 45), 667},   // あ
        {&Hiragana, 7, QRect(18, 7, 24, 45), 246},  // く, the narrowest
        {&Hiragana, 28, QRect(7, 17, 46, 25), 255}, // へ, the flattest
        {&Katakana, 19, QRect(18, 8, 25, 44), 318}, // ト
        {&Katakana, 70, QRect(8, 7, 44, 46), 592},  // ポ
    };
    for (const Fingerprint& c : cases) {
        const Ink ink = inkOf(c.sheet->glyphs().mask(c.index));
        EXPECT_EQ(ink.box, c.box) << c.sheet->name << " " << c.index;
        EXPECT_EQ(ink.pixels, c.pixels) << c.sheet->name << " " << c.index;
    }
}

// The drawn art: one size, centred, clear of the edges.
struct Limits {
    const Sheet* sheet;
    int minWidth, maxWidth, minHeight, maxHeight;
    double minCentreX, maxCentreX, minCentreY, maxCentreY;
    QRect inkArea; // every black pixel lies in here
};

TEST(GlyphAssetsTest, EveryGlyphIsCentredAndClearOfTheEdges)
{
    const Limits sets[] = {
        {&Hiragana, 24, 49, 24, 49, 27.5, 33.5, 26, 32, QRect(QPoint(6, 4), QPoint(56, 55))},
        {&Katakana, 25, 49, 23, 49, 28, 33, 27, 31.5, QRect(QPoint(5, 5), QPoint(55, 55))},
    };
    const QRect clearOfOuterThree(QPoint(3, 3), QPoint(56, 56));
    for (const Limits& limits : sets) {
        const ImageList list = limits.sheet->glyphs();
        for (int i = 0; i < list.count(); ++i) {
            SCOPED_TRACE(std::string(limits.sheet->name) + " " + std::to_string(i));
            const Ink ink = inkOf(list.mask(i));
            EXPECT_TRUE(clearOfOuterThree.contains(ink.box));
            EXPECT_TRUE(limits.inkArea.contains(ink.box));
            EXPECT_GE(ink.box.width(), limits.minWidth);
            EXPECT_LE(ink.box.width(), limits.maxWidth);
            EXPECT_GE(ink.box.height(), limits.minHeight);
            EXPECT_LE(ink.box.height(), limits.maxHeight);
            EXPECT_GE(ink.centreX(), limits.minCentreX);
            EXPECT_LE(ink.centreX(), limits.maxCentreX);
            EXPECT_GE(ink.centreY(), limits.minCentreY);
            EXPECT_LE(ink.centreY(), limits.maxCentreY);
        }
    }
}

TEST(GlyphAssetsTest, RowsSharingAReadingHaveGlyphsOfTheirOwn)
{
    for (const Sheet& sheet : {Hiragana, Katakana}) {
        const ImageList list = sheet.glyphs();
        // を/お, ぢ/じ, づ/ず and their katakana.
        EXPECT_NE(list.mask(45), list.mask(4)) << sheet.name;
        EXPECT_NE(list.mask(57), list.mask(52)) << sheet.name;
        EXPECT_NE(list.mask(58), list.mask(53)) << sheet.name;
        std::set<QByteArray> distinct;
        for (int i = 0; i < list.count(); ++i) {
            const QImage& mask = list.mask(i);
            distinct.insert(QByteArray(reinterpret_cast<const char*>(mask.constBits()),
                                       static_cast<int>(mask.sizeInBytes())));
        }
        EXPECT_EQ(distinct.size(), 71u) << sheet.name << ": two images are the same";
    }
}

// --- Agreement with the generator. glyphgen and its typeface are on every machine
// that runs the tests (scripts/install-deps.sh installs IPAGothic), so a missing
// typeface fails these tests rather than letting the pictures go unchecked.

constexpr int GeneratorNoFont = 3;

class GlyphGeneratorTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(output_.isValid()); }

    // Runs glyphgen; a failure, the missing typeface among them, fails the test.
    void generate(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(SILOMA_GLYPHGEN), arguments);
        ASSERT_TRUE(process.waitForFinished(120000)) << "glyphgen did not finish";
        const std::string errors = process.readAllStandardError().toStdString();
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << errors;
        ASSERT_NE(process.exitCode(), GeneratorNoFont)
            << errors << "IPAGothic is not installed: run scripts/install-deps.sh (package fonts-ipafont-gothic)";
        ASSERT_EQ(process.exitCode(), 0) << errors;
    }

    static QImage rgb(const QString& file) { return QImage(file).convertToFormat(QImage::Format_RGB32); }

    QTemporaryDir output_;
};

// Each image of the program's two glyph lists against a fresh rendering of the
// character that the drill's table names for its row: a swapped pair, a wrong
// character or a changed glyph shows up with its row.
TEST_F(GlyphGeneratorTest, EveryImageIsAFreshRenderingOfItsRowsCharacter)
{
    struct Set {
        const char* name;
        ImageList list;
        std::function<char32_t(int)> characterOf;
    };
    const Set sets[] = {
        {"hiragana", hiraganaGlyphs(), [](int row) { return HiraganaOfRow[static_cast<std::size_t>(row)]; }},
        {"katakana", katakanaGlyphs(), katakanaOfRow},
    };
    for (const Set& set : sets) {
        ASSERT_EQ(set.list.count(), RowCount) << set.name;
        QStringList codes;
        for (int row = 0; row < RowCount; ++row)
            codes << QString::number(static_cast<uint>(set.characterOf(row)), 16);
        const QString file = output_.filePath(QString(set.name) + ".png");
        ASSERT_NO_FATAL_FAILURE(generate({"--glyph", codes.join(','), file}));
        const QImage fresh = rgb(file);
        ASSERT_EQ(fresh.size(), QSize(Size * RowCount, Size)) << set.name;
        for (int row = 0; row < RowCount; ++row)
            EXPECT_TRUE(set.list.mask(row).convertToFormat(QImage::Format_RGB32) == fresh.copy(Size * row, 0, Size, Size))
                << set.name << " image " << row << " is not U+" << codes[row].toUpper().toStdString()
                << ", the glyph of row " << row;
    }
}

TEST_F(GlyphGeneratorTest, ReproducesTheCommittedPictures)
{
    ASSERT_NO_FATAL_FAILURE(generate({"--out", output_.path()}));
    for (const char* name : {"hiragana.pbm", "katakana.pbm", "siloma-icon.pbm"}) {
        const QImage fresh = rgb(output_.filePath(name));
        ASSERT_FALSE(fresh.isNull()) << name;
        EXPECT_EQ(fresh, rgb(QString(":/") + name)) << name << " differs from glyphgen's output";
    }
    for (const char* name :
         {"icons/siloma-48.png", "icons/siloma-64.png", "icons/siloma-128.png", "icons/siloma-256.png"}) {
        const QImage fresh = rgb(output_.filePath(name));
        ASSERT_FALSE(fresh.isNull()) << name;
        EXPECT_EQ(fresh, rgb(QString(SILOMA_ASSETS_DIR "/") + name)) << name << " differs from glyphgen's output";
    }
    // The Windows icon's pictures, with their transparency.
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        const QString name = QString("icons/windows/siloma-%1.png").arg(size);
        const QImage fresh = QImage(output_.filePath(name)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(fresh.isNull()) << name.toStdString();
        EXPECT_EQ(fresh, QImage(QString(SILOMA_ASSETS_DIR "/") + name).convertToFormat(QImage::Format_ARGB32))
            << name.toStdString() << " differs from glyphgen's output";
    }
}

// --- The yōon: two kana side by side, kept as two 60 x 60 halves each.

// The yōon as the learner reads them, in the drill's order.
// clang-format off
const char* const HiraganaYoon[] = {
    "きゃ", "きゅ", "きょ", "しゃ", "しゅ", "しょ", "ちゃ", "ちゅ", "ちょ", "にゃ", "にゅ", "にょ",
    "ひゃ", "ひゅ", "ひょ", "みゃ", "みゅ", "みょ", "りゃ", "りゅ", "りょ", "ぎゃ", "ぎゅ", "ぎょ",
    "じゃ", "じゅ", "じょ", "びゃ", "びゅ", "びょ", "ぴゃ", "ぴゅ", "ぴょ",
};
const char* const KatakanaYoon[] = {
    "キャ", "キュ", "キョ", "シャ", "シュ", "ショ", "チャ", "チュ", "チョ", "ニャ", "ニュ", "ニョ",
    "ヒャ", "ヒュ", "ヒョ", "ミャ", "ミュ", "ミョ", "リャ", "リュ", "リョ", "ギャ", "ギュ", "ギョ",
    "ジャ", "ジュ", "ジョ", "ビャ", "ビュ", "ビョ", "ピャ", "ピュ", "ピョ",
};
// clang-format on

struct YoonSheet {
    const char* name;
    QString resource;
    std::function<ImageList()> glyphs;
    const char* const* kana;
};

const YoonSheet YoonSheets[] = {
    {"hiragana-yoon", ":/hiragana-yoon.pbm", hiraganaYoonGlyphs, HiraganaYoon},
    {"katakana-yoon", ":/katakana-yoon.pbm", katakanaYoonGlyphs, KatakanaYoon},
};

// Yōon n of a list of halves, whole: 120 x 60.
QImage wholeYoon(const ImageList& halves, int n)
{
    QImage whole(2 * Size, Size, QImage::Format_RGB32);
    QPainter painter(&whole);
    painter.drawImage(0, 0, halves.mask(2 * n).convertToFormat(QImage::Format_RGB32));
    painter.drawImage(Size, 0, halves.mask(2 * n + 1).convertToFormat(QImage::Format_RGB32));
    return whole;
}

TEST(GlyphAssetsTest, YoonSheetsHold33BlackAndWhiteYoonTwoALine)
{
    for (const YoonSheet& sheet : YoonSheets) {
        SCOPED_TRACE(sheet.name);
        const QImage image(sheet.resource);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(240, 1020));
        EXPECT_TRUE(isPureBlackOrWhite(image));
        EXPECT_EQ(inkOf(image.copy(120, 960, 120, 60)).pixels, 0) << "the cell after the last yōon";
        const ImageList halves = sheet.glyphs();
        ASSERT_EQ(halves.count(), 66);
        for (int n = 0; n < 33; ++n) {
            const Ink ink = inkOf(wholeYoon(halves, n));
            // Centred as a single glyph is in its cell, clear of the edges.
            EXPECT_NEAR(ink.centreX(), 60, 1) << "yōon " << n;
            EXPECT_NEAR(ink.centreY(), 29.5, 1) << "yōon " << n;
            EXPECT_GE(ink.box.left(), 3) << "yōon " << n;
            EXPECT_LE(ink.box.right(), 116) << "yōon " << n;
        }
    }
}

// Each yōon of the program's lists against a fresh rendering of its two kana:
// a swapped pair, a wrong small kana or a misplaced one shows up with its kana.
TEST_F(GlyphGeneratorTest, EveryYoonIsAFreshRenderingOfItsKana)
{
    for (const YoonSheet& sheet : YoonSheets) {
        const ImageList halves = sheet.glyphs();
        QStringList pairs;
        for (int n = 0; n < 33; ++n) {
            const QList<uint> codes = QString::fromUtf8(sheet.kana[n]).toUcs4();
            ASSERT_EQ(codes.size(), 2);
            pairs << QString::number(codes[0], 16) + QLatin1Char('+') + QString::number(codes[1], 16);
        }
        const QString file = output_.filePath(QString(sheet.name) + ".png");
        ASSERT_NO_FATAL_FAILURE(generate({"--yoon", pairs.join(','), file}));
        const QImage fresh = rgb(file);
        ASSERT_EQ(fresh.size(), QSize(120 * 33, 60)) << sheet.name;
        for (int n = 0; n < 33; ++n)
            EXPECT_TRUE(wholeYoon(halves, n) == fresh.copy(120 * n, 0, 120, 60))
                << sheet.name << " image " << n << " is not " << sheet.kana[n];
    }
}

// The small kana at its own size: the ink right of the last gap of each yōon
// is the typeface's small kana as glyphgen draws it alone, neither scaled nor
// clipped; and it sits low, its middle below the full-size kana's.
TEST_F(GlyphGeneratorTest, TheSmallKanaIsTheTypefacesOwn)
{
    const QString file = output_.filePath("small.png");
    // ゃ ゅ ょ ャ ュ ョ
    ASSERT_NO_FATAL_FAILURE(generate({"--glyph", "3083,3085,3087,30e3,30e5,30e7", file}));
    const QImage alone = rgb(file);
    const auto inkAt = [](const QImage& image, const QRect& box) { return image.copy(box); };
    for (const YoonSheet& sheet : YoonSheets) {
        const ImageList halves = sheet.glyphs();
        for (int n = 0; n < 33; ++n) {
            const QImage whole = wholeYoon(halves, n);
            const std::string where = std::string(sheet.name) + " " + sheet.kana[n];
            int right = whole.width() - 1;
            while (right > 0 && inkOf(whole.copy(right, 0, 1, 60)).pixels == 0)
                --right;
            int gap = right;
            while (gap > 0 && inkOf(whole.copy(gap, 0, 1, 60)).pixels > 0)
                --gap;
            const Ink small = inkOf(whole.copy(gap + 1, 0, right - gap, 60));
            const Ink large = inkOf(whole.copy(0, 0, gap + 1, 60));
            const int which = (sheet.kana == KatakanaYoon ? 3 : 0) + n % 3;
            const QImage cell = alone.copy(60 * which, 0, 60, 60);
            const Ink own = inkOf(cell);
            EXPECT_TRUE(inkAt(whole, small.box.translated(gap + 1, 0)) == inkAt(cell, own.box)) << where;
            EXPECT_GT(small.centreY(), large.centreY()) << where;
        }
    }
}

TEST_F(GlyphGeneratorTest, ReproducesTheCommittedYoonSheets)
{
    ASSERT_NO_FATAL_FAILURE(generate({"--out", output_.path()}));
    for (const char* name : {"hiragana-yoon.pbm", "katakana-yoon.pbm"}) {
        const QImage fresh = rgb(output_.filePath(name));
        ASSERT_FALSE(fresh.isNull()) << name;
        EXPECT_EQ(fresh, rgb(QString(":/") + name)) << name << " differs from glyphgen's output";
        EXPECT_EQ(fresh, rgb(QString(SILOMA_ASSETS_DIR "/") + name)) << name << " differs from glyphgen's output";
    }
}

} // namespace
} // namespace siloma
