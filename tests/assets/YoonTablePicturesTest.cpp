// The two yōon table pictures: a 650 square of greys, every yōon above its
// reading in its place, the copies in the resources, the layout's cells against
// the yōon as the learner reads them, and tablegen drawing them again.

#include "YoonTableLayout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace {

using siloma::tools::Syllabary;

struct Picture {
    const char* name;
    Syllabary syllabary;
    const char* file;
    const char* resource;
};

const Picture Pictures[] = {
    {"hiragana", Syllabary::Hiragana, "hiragana-yoon-table.png", ":/hiragana-yoon-table.png"},
    {"katakana", Syllabary::Katakana, "katakana-yoon-table.png", ":/katakana-yoon-table.png"},
};

QImage load(const QString& file)
{
    return QImage(file).convertToFormat(QImage::Format_Grayscale8);
}

// Whether the rectangle (both ends inclusive) holds a pixel darker than mid-grey.
bool hasInk(const QImage& image, int left, int top, int right, int bottom)
{
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, image.width() - 1); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

TEST(YoonTablePictures, ShowEachYoonAboveItsReadingInElevenRowsOfThree)
{
    for (const Picture& p : Pictures) {
        SCOPED_TRACE(p.name);
        const QImage image = load(QStringLiteral(SILOMA_ASSETS_DIR "/") + p.file);
        ASSERT_EQ(image.size(), QSize(650, 650));
        EXPECT_EQ(QImage(QStringLiteral(SILOMA_ASSETS_DIR "/") + p.file).format(), QImage::Format_Grayscale8);
        EXPECT_EQ(load(p.resource), image) << "the copy in the resources";
        for (int row = 0; row < 11; ++row)
            for (int column = 0; column < 3; ++column) {
                SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
                const int x = 70 + 200 * column;
                const int line = 42 + 58 * row;
                // Two kana: ink in the left and the right half of the yōon's place.
                EXPECT_TRUE(hasInk(image, x, line - 30, x + 32, line + 1));
                EXPECT_TRUE(hasInk(image, x + 34, line - 22, x + 64, line + 1));
                EXPECT_FALSE(hasInk(image, x + 70, line - 34, x + 190, line + 1)) << "nothing after the yōon";
                // The reading below it, from x on.
                EXPECT_TRUE(hasInk(image, x - 1, line + 10, x + 3, line + 19));
                EXPECT_FALSE(hasInk(image, x - 60, line + 2, x - 3, line + 8)) << "nothing between the rows";
            }
    }
}

// The cells as the learner reads the table: literals of the first, a middle and
// the last yōon of each picture.
TEST(YoonTablePictures, LayOutTheYoonInTheirOrder)
{
    struct Case {
        Syllabary syllabary;
        int cell;
        std::u32string kana;
        std::u32string reading;
        int x;
        int glyphLine;
    };
    for (const Case& c : {Case{Syllabary::Hiragana, 0, U"きゃ", U"кя", 70, 42},
                          Case{Syllabary::Hiragana, 5, U"しょ", U"сё/що", 470, 100},
                          Case{Syllabary::Hiragana, 32, U"ぴょ", U"пё", 470, 622},
                          Case{Syllabary::Katakana, 24, U"ジャ", U"дзя", 70, 506},
                          Case{Syllabary::Katakana, 31, U"ピュ", U"пю", 270, 622}}) {
        const siloma::tools::YoonTableLayout layout = siloma::tools::yoonTableLayout(c.syllabary);
        ASSERT_EQ(layout.cells.size(), 33u);
        const siloma::tools::YoonTableCell& cell = layout.cells[static_cast<std::size_t>(c.cell)];
        EXPECT_TRUE(cell.kana == c.kana) << c.cell;
        EXPECT_TRUE(cell.reading == c.reading) << c.cell;
        EXPECT_EQ(cell.x, c.x) << c.cell;
        EXPECT_EQ(cell.glyphLine, c.glyphLine) << c.cell;
        EXPECT_EQ(cell.readingBaseline, c.glyphLine + 20) << c.cell;
    }
}

TEST(YoonTablePictures, AreDrawnAgainByTablegenPixelForPixel)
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
    for (const Picture& p : Pictures)
        EXPECT_EQ(load(folder.filePath(p.file)), load(QStringLiteral(SILOMA_ASSETS_DIR "/") + p.file)) << p.name;
}

} // namespace
