// Portable bitmaps: the program's reader against hand-made bytes, its refusals,
// and the compiled-in pictures read as Qt's own image reader reads them.

#include "PortableBitmap.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <stdexcept>
#include <string>
#include <vector>

namespace siloma {
namespace {

// The picture as rows of 'X' (black) and '.' (white).
std::vector<std::string> rowsOf(const QImage& picture)
{
    std::vector<std::string> rows;
    for (int y = 0; y < picture.height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // A colour that is neither pure black nor pure white becomes '?', which matches no
            // expected row and so fails the comparison visibly.
            row += pixel == qRgb(0, 0, 0) ? 'X' : pixel == qRgb(255, 255, 255) ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(PortableBitmapTest, RowsAreReadBitForBitPastCommentsAndSpaces)
{
    // 10 x 2: each row two bytes, the last six bits of the second one padding
    // (set here, so that padding read as pixels would show).
    const QByteArray bytes = QByteArray("P4 # drawn by hand\r\n10\t# width\n 2\n") + QByteArray("\x80\x7f\x00\xff", 4)
                             + QByteArray("trailing bytes");
    // A set bit is black, with the highest bit on the left. 0x80 0x7f starts with 10000000 01, so
    // pixels 0 and 9 are black. 0x00 0xff gives pixels 8 and 9. The text after the last row must
    // be ignored.
    const QImage picture = readPortableBitmap(bytes);
    EXPECT_EQ(picture.format(), QImage::Format_Mono);
    EXPECT_EQ(rowsOf(picture), (std::vector<std::string>{"X........X", "........XX"}));
}

TEST(PortableBitmapTest, AnythingElseIsRefusedWithItsReason)
{
    // The reason is only a part of the expected message, looked for anywhere in it.
    struct Case {
        QByteArray bytes;
        const char* reason;
    };
    // A literal given without a length ends at its first zero byte, so a closing \x00 adds no data
    // here. The case with three data bytes passes its length, 11: 8 for the header and 3 for the
    // rows. Rows take whole bytes, so 16 x 2 needs 4 and a single row of 9 pixels needs 2. The
    // twenty-digit height does not fit in 64 bits and must still be reported as too large.
    const Case cases[] = {
        {"", "does not start with P4"},
        {"P1 1 1\n1", "does not start with P4"}, // the plain-text form
        {"P5 1 1 255\n\x00", "does not start with P4"},
        {"P48 1 \x00", "no space after P4"},
        {"P4", "no space after P4"},
        {"P4 8", "no space after its width"},
        {"P4 x 1 \x00", "has no width"},
        {"P4 8 # only a comment", "has no height"},
        {"P4 8 1", "does not end in a space"},
        {"P4 8 1#\x00", "does not end in a space"},
        {"P4 0 1 ", "width is 0"},
        {"P4 8 0 ", "height is 0"},
        {"P4 32768 1 ", "width is larger than 32767"},
        {"P4 1 99999999999999999999 ", "height is larger than 32767"},
        {"P4 -8 1 \x00", "has no width"},
        {QByteArray("P4 16 2 \x01\x02\x03", 11), "cut short: its rows need 4 bytes, 3 are there"},
        {"P4 9 1\n", "cut short: its rows need 2 bytes, 0 are there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        try {
            readPortableBitmap(c.bytes);
            // This failure is not fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.reason), std::string::npos) << refusal.what();
        }
    }
}

TEST(PortableBitmapTest, TheLargestSideIsRead)
{
    QByteArray bytes("P4 32767 1\n");
    // 32767 pixels take 4095 whole bytes and 7 bits, so 4096 bytes, with one padding bit at the
    // end.
    bytes.append(QByteArray(4096, '\xff'));
    const QImage picture = readPortableBitmap(bytes);
    ASSERT_EQ(picture.size(), QSize(32767, 1));
    EXPECT_EQ(picture.pixel(32766, 0), qRgb(0, 0, 0));
}

TEST(PortableBitmapTest, CompiledInPicturesAreWhatQtsReaderSees)
{
    for (const char* name : {":/hiragana.pbm", ":/katakana.pbm", ":/siloma-icon.pbm"}) {
        SCOPED_TRACE(name);
        const QImage byQt(QString::fromLatin1(name));
        // A null image here would mean that Qt could not read the resource, which would leave
        // nothing to compare with.
        ASSERT_FALSE(byQt.isNull());
        const QImage ours = compiledInBitmap(QString::fromLatin1(name));
        EXPECT_EQ(ours.format(), QImage::Format_Mono);
        // Both are converted to RGB32, so that colours are compared and the order of the colour
        // table does not matter.
        EXPECT_EQ(ours.convertToFormat(QImage::Format_RGB32), byQt.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(PortableBitmapTest, AMissingOrForeignResourceIsNamed)
{
    const std::pair<const char*, const char*> cases[] = {
        {":/no-such.pbm", "The picture :/no-such.pbm is missing from the program"},
        {":/hiragana-table.png", "The picture :/hiragana-table.png is damaged: not a binary portable bitmap"},
    };
    // The reader refuses bytes with std::invalid_argument, which is not a std::runtime_error. For
    // the damaged picture, compiledInBitmap must therefore raise its own error type with the
    // resource name, or the exception would escape this catch.
    for (const auto& [resource, message] : cases) {
        try {
            compiledInBitmap(QString::fromLatin1(resource));
            ADD_FAILURE() << resource << " was read";
        } catch (const std::runtime_error& fault) {
            EXPECT_NE(std::string(fault.what()).find(message), std::string::npos) << fault.what();
        }
    }
}

} // namespace
} // namespace siloma
