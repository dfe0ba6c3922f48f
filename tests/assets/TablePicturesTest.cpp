// The two syllable table pictures: size, greys, margins, every cell in its
// place, the empty places white, the legend in its ink boxes, the copies in the
// resources, the generator's cells against the drill's rows, and that the
// generator draws the committed files again pixel for pixel.

#include "RusSyllables.h"
#include "TableLayout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr int Size = 650;
constexpr int Pitch = 60;

struct Rect {
    int left, top, right, bottom; // inclusive
    Rect grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Where a picture puts its type, as the table pictures are drawn.
struct PictureLayout {
    const char* name;
    const char* file;
    const char* resource;
    int glyphLine;  // lowest row of the deepest glyphs in row 1
    int readingTop; // top row of the lowercase letters of row 1's readings
    std::array<int, 5> basicX, voicedUpperX, voicedLowerX, halfVoicedX;
    int voicedUpperDown, row6ExtraDown;
    int haVaShift, diDziShift, siShift;
    Rect margins;
    std::array<Rect, 6> legend; // ゛, "нигори", ゜, "ханнигори", small tsu, "сокуон"
};

// clang-format off
const PictureLayout Hiragana{
    "Hiragana", "hiragana-table.png", ":/hiragana-table.png", 57, 70,
    {14, 51, 98, 135, 172}, {236, 273, 317, 354, 391},
    {241, 278, 315, 352, 389}, {463, 500, 538, 575, 612},
    0, -2, -2, -12, 5,
    {11, 28, 644, 618},
    {{{341, 433, 347, 439}, {317, 451, 375, 463}, {343, 482, 349, 488},
      {302, 495, 390, 507}, {338, 528, 350, 538}, {316, 549, 372, 561}}},
};
// clang-format on

// clang-format off
const PictureLayout Katakana{
    "Katakana", "katakana-table.png", ":/katakana-table.png", 54, 69,
    {34, 71, 110, 147, 183}, {244, 281, 325, 362, 398},
    {251, 288, 325, 362, 398}, {454, 491, 524, 561, 597},
    2, 0, -4, -8, 4,
    {29, 27, 627, 616},
    {{{356, 432, 362, 438}, {332, 450, 390, 462}, {358, 481, 364, 487},
      {317, 494, 405, 506}, {356, 530, 368, 541}, {335, 549, 391, 561}}},
};
// clang-format on

// One syllable's place: the column x, the picture row and the rows' extra drop.
struct Cell {
    int x;
    int row;
    int down;
    int readingShift;
};

// The 71 places in the order of the drill's rows: the basic block row by row,
// then the voiced block, then the half-voiced block.
std::vector<Cell> cellsOf(const PictureLayout& p)
{
    std::vector<Cell> cells;
    for (int row = 1; row <= 10; ++row)
        for (int c = 0; c < 5; ++c) {
            const bool empty = (row == 8 || row == 10) && (c == 1 || c == 3);
            if (empty)
                continue;
            const int shift = row == 6 && c == 0 ? p.haVaShift : row == 3 && c == 1 ? p.siShift : 0;
            cells.push_back({p.basicX[c], row, 0, shift});
        }
    for (int row = 2; row <= 4; ++row)
        for (int c = 0; c < 5; ++c)
            cells.push_back({p.voicedUpperX[c], row, p.voicedUpperDown, row == 4 && c == 1 ? p.diDziShift : 0});
    for (int c = 0; c < 5; ++c)
        cells.push_back({p.voicedLowerX[c], 6, p.row6ExtraDown, 0});
    for (int c = 0; c < 5; ++c)
        cells.push_back({p.halfVoicedX[c], 6, p.row6ExtraDown, 0});
    return cells;
}

// The band of picture rows that belongs to row n, glyph tops to descenders.
Rect rowBand(int row)
{
    return {0, 22 + Pitch * (row - 1), Size - 1, 81 + Pitch * (row - 1)};
}

bool isInk(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 255;
}

// The ink box inside area; left > right when there is none.
Rect inkBox(const QImage& image, Rect area)
{
    Rect box{Size, Size, -1, -1};
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            if (isInk(image, x, y)) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
            }
    return box;
}

bool rowHasInk(const QImage& image, int y, int left, int right)
{
    for (int x = left; x <= right; ++x)
        if (isInk(image, x, y))
            return true;
    return false;
}

QImage loadPicture(const QString& path)
{
    QImage image(path);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_Grayscale8);
}

const std::array<const PictureLayout*, 2> Pictures{&Hiragana, &Katakana};

QString committedPath(const PictureLayout& p)
{
    return QStringLiteral(SILOMA_ASSETS_DIR "/") + p.file;
}

TEST(TablePictures, AreA650SquareOfGreysOnWhiteWithBlackType)
{
    for (const PictureLayout* p : Pictures) {
        SCOPED_TRACE(p->name);
        const QImage raw(committedPath(*p));
        ASSERT_FALSE(raw.isNull());
        EXPECT_EQ(raw.size(), QSize(Size, Size));
        // An 8-bit grey PNG loads as Grayscale8; colour or alpha would load otherwise.
        EXPECT_EQ(raw.format(), QImage::Format_Grayscale8);
        int white = 0, black = 0;
        for (int y = 0; y < raw.height(); ++y)
            for (int x = 0; x < raw.width(); ++x) {
                white += qGray(raw.pixel(x, y)) == 255;
                black += qGray(raw.pixel(x, y)) == 0;
            }
        EXPECT_GT(white, Size * Size * 9 / 10) << "the background is white";
        EXPECT_GT(black, 2000) << "the type is black, with grey only at its edges";
    }
}

TEST(TablePictures, KeepAllTypeWithinTheirMargins)
{
    for (const PictureLayout* p : Pictures) {
        SCOPED_TRACE(p->name);
        const QImage image = loadPicture(committedPath(*p));
        ASSERT_FALSE(image.isNull());
        const Rect m = p->margins;
        const Rect ink = inkBox(image, {0, 0, Size - 1, Size - 1});
        EXPECT_GE(ink.left, m.left);
        EXPECT_GE(ink.top, m.top);
        EXPECT_LE(ink.right, m.right);
        EXPECT_LE(ink.bottom, m.bottom);
        // Type reaches close to every margin, so none of it is lost either.
        EXPECT_LE(ink.left, m.left + 2);
        EXPECT_LE(ink.top, m.top + 2);
        EXPECT_GE(ink.right, m.right - 2);
        EXPECT_GE(ink.bottom, m.bottom - 2);
    }
}

TEST(TablePictures, StandEveryGlyphOnItsLineWithItsReadingBelow)
{
    for (const PictureLayout* p : Pictures) {
        SCOPED_TRACE(p->name);
        const QImage image = loadPicture(committedPath(*p));
        ASSERT_FALSE(image.isNull());
        const std::vector<Cell> cells = cellsOf(*p);
        ASSERT_EQ(cells.size(), 71u);
        for (const Cell& cell : cells) {
            SCOPED_TRACE("row " + std::to_string(cell.row) + ", column x " + std::to_string(cell.x));
            const int line = p->glyphLine + Pitch * (cell.row - 1) + cell.down;
            const Rect glyph = inkBox(image, {cell.x - 1, line - 34, cell.x + 35, line + 4});
            ASSERT_LE(glyph.left, glyph.right) << "no glyph";
            // The glyph's own side bearing: about 2 pixels, more for narrow ones (し, ト).
            EXPECT_GE(glyph.left, cell.x + 1);
            EXPECT_LE(glyph.left, cell.x + 12);
            EXPECT_LE(glyph.bottom, line + 1);
            EXPECT_GE(glyph.bottom, line - 9);
            EXPECT_GE(glyph.bottom - glyph.top + 1, 14) << "glyph too small";

            const int top = p->readingTop + Pitch * (cell.row - 1) + cell.down;
            const int x = cell.x + cell.readingShift;
            const Rect reading = inkBox(image, {x - 2, top - 5, x + 12, top + 12});
            ASSERT_LE(reading.left, reading.right) << "no reading";
            EXPECT_NEAR(reading.left, x, 1);
            EXPECT_GE(reading.top, top - 5);
            EXPECT_TRUE(rowHasInk(image, top, x, x + 12)) << "lowercase letters start at " << top;
            EXPECT_TRUE(rowHasInk(image, top + 7, x, x + 12)) << "lowercase letters end at " << top + 7;
        }
    }
}

TEST(TablePictures, LeaveEmptyPlacesWhite)
{
    for (const PictureLayout* p : Pictures) {
        SCOPED_TRACE(p->name);
        const QImage image = loadPicture(committedPath(*p));
        ASSERT_FALSE(image.isNull());
        for (int row : {8, 10})
            for (int c : {1, 3}) {
                const Rect band = rowBand(row);
                const Rect ink = inkBox(image, {p->basicX[c] - 2, band.top, p->basicX[c] + 34, band.bottom});
                EXPECT_GT(ink.left, ink.right) << "ink in an empty cell at " << ink.left << "," << ink.top;
            }

        Rect legend = p->legend[0];
        for (const Rect& item : p->legend)
            legend = {std::min(legend.left, item.left), std::min(legend.top, item.top),
                      std::max(legend.right, item.right), std::max(legend.bottom, item.bottom)};
        legend = legend.grown(2);
        const int basicRight = p->basicX[4] + 37;
        for (int row : {1, 5, 7, 8, 9, 10}) {
            const Rect band = rowBand(row);
            for (int y = band.top; y <= band.bottom; ++y)
                for (int x = basicRight; x < Size; ++x) {
                    if (!legend.contains(x, y)) {
                        ASSERT_FALSE(isInk(image, x, y)) << "ink right of the basic block at " << x << "," << y;
                    }
                }
        }
    }
}

TEST(TablePictures, FillTheLegendsInkBoxes)
{
    for (const PictureLayout* p : Pictures) {
        SCOPED_TRACE(p->name);
        const QImage image = loadPicture(committedPath(*p));
        ASSERT_FALSE(image.isNull());
        for (const Rect& box : p->legend) {
            SCOPED_TRACE("legend item at " + std::to_string(box.left) + "," + std::to_string(box.top));
            const Rect ink = inkBox(image, box.grown(3));
            ASSERT_LE(ink.left, ink.right) << "no ink";
            EXPECT_NEAR(ink.left, box.left, 2);
            EXPECT_NEAR(ink.right, box.right, 2);
            EXPECT_NEAR(ink.top, box.top, 2);
            EXPECT_NEAR(ink.bottom, box.bottom, 2);
        }
    }
}

TEST(TablePictures, AreInTheResourcesUnchanged)
{
    for (const PictureLayout* p : Pictures) {
        SCOPED_TRACE(p->name);
        const QImage resource(p->resource);
        ASSERT_FALSE(resource.isNull()) << "no resource " << p->resource;
        EXPECT_TRUE(resource == QImage(committedPath(*p)));
    }
}

// What tablegen draws in each cell: cell r is the drill's row r, at row r's
// place, with the row's glyph in the picture's syllabary and its reading, except
// that し and シ read "си" (the drill's "щи/си" does not fit the cell).
TEST(TablePictures, ShowTheDrillsRowsInTheirPlaces)
{
    using siloma::tools::Syllabary;
    for (const Syllabary syllabary : {Syllabary::Hiragana, Syllabary::Katakana}) {
        const bool hiragana = syllabary == Syllabary::Hiragana;
        const PictureLayout& p = hiragana ? Hiragana : Katakana;
        SCOPED_TRACE(p.name);
        const siloma::tools::TableLayout layout = siloma::tools::tableLayout(syllabary);
        const std::vector<Cell> places = cellsOf(p);
        ASSERT_EQ(layout.cells.size(), places.size());
        ASSERT_EQ(layout.cells.size(), static_cast<std::size_t>(siloma::RowCount));
        for (std::size_t row = 0; row < layout.cells.size(); ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            const siloma::tools::TableCell& cell = layout.cells[row];
            const char32_t glyph = siloma::HiraganaOfRow[row];
            EXPECT_EQ(cell.glyph, hiragana ? glyph : siloma::katakanaOfRow(static_cast<int>(row)));
            const std::string reading = glyph == U'し' ? "си" : std::string(siloma::SyllableText[row]);
            EXPECT_EQ(QString::fromStdU32String(cell.reading).toStdString(), reading);
            const Cell& place = places[row];
            EXPECT_EQ(cell.x, place.x);
            EXPECT_EQ(cell.readingX, place.x + place.readingShift);
            EXPECT_EQ(cell.glyphLine, p.glyphLine + Pitch * (place.row - 1) + place.down);
        }
    }
}

// tablegen and its fonts are on every machine that runs the tests
// (scripts/install-deps.sh installs them), so a missing font fails this test.
TEST(TablePictures, AreDrawnAgainByTablegenPixelForPixel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess tablegen;
    tablegen.start(QStringLiteral(SILOMA_TABLEGEN), {folder.path()});
    ASSERT_TRUE(tablegen.waitForFinished(120000)) << "tablegen did not finish";
    const std::string errors = tablegen.readAllStandardError().trimmed().toStdString();
    ASSERT_EQ(tablegen.exitStatus(), QProcess::NormalExit) << errors;
    ASSERT_NE(tablegen.exitCode(), 3) << errors << ": run scripts/install-deps.sh";
    ASSERT_EQ(tablegen.exitCode(), 0) << errors;

    for (const PictureLayout* p : Pictures) {
        SCOPED_TRACE(p->name);
        const QImage drawn = loadPicture(folder.filePath(p->file));
        const QImage committed = loadPicture(committedPath(*p));
        ASSERT_EQ(drawn.size(), committed.size());
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                ASSERT_EQ(qGray(drawn.pixel(x, y)), qGray(committed.pixel(x, y))) << "differs at " << x << "," << y;
    }
}

} // namespace
