// The help text's Windows-1251 decoding on Windows, where this Qt has no
// converter of its own and the system's code page 1251 does the work.

#include "HelpText.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct ByteCase {
    unsigned char byte;
    char16_t expected;
};

// From the Windows-1251 code chart.
const ByteCase byteCases[] = {
    {0x41, u'A'},      {0x80, u'\u0402'}, // Ђ
    {0x88, u'\u20AC'},                    // €
    {0x98, u'\uFFFD'},                    // the one byte without a character
    {0xA8, u'\u0401'},                    // Ё
    {0xB8, u'\u0451'},                    // ё
    {0xB9, u'\u2116'},                    // №
    {0xC0, u'\u0410'},                    // А
    {0xDF, u'\u042F'},                    // Я
    {0xE0, u'\u0430'},                    // а
    {0xFF, u'\u044F'},                    // я
};

TEST(WindowsHelpTextDecoding, EachByteIsItsCharacter)
{
    for (const ByteCase& c : byteCases) {
        const QByteArray bytes(1, static_cast<char>(c.byte));
        const QString text = siloma::decodeWindows1251WithSystem(bytes);
        ASSERT_EQ(text.size(), 1) << "byte " << int(c.byte);
        EXPECT_EQ(text.at(0).unicode(), c.expected) << "byte " << int(c.byte);
    }
}

TEST(WindowsHelpTextDecoding, AllBytesGiveOneCharacterEach)
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    const QString text = siloma::decodeWindows1251WithSystem(bytes);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 128; ++b)
        EXPECT_EQ(text.at(b).unicode(), b) << "byte " << b;
    for (int b = 0xC0; b < 0x100; ++b)
        EXPECT_EQ(text.at(b).unicode(), 0x0410 + (b - 0xC0)) << "byte " << b;
}

TEST(WindowsHelpTextDecoding, HelpTextIsDecodedWithItsLineEnds)
{
    // "Справка\r\nДальше!\rЁж\n" in Windows-1251.
    const QByteArray bytes("\xD1\xEF\xF0\xE0\xE2\xEA\xE0\r\n\xC4\xE0\xEB\xFC\xF8\xE5!\r\xA8\xE6\n");
    EXPECT_EQ(siloma::decodeHelpText(bytes), QStringLiteral("Справка\nДальше!\nЁж"));
    EXPECT_EQ(siloma::decodeHelpText(QByteArray()), QString());
}

} // namespace
