#include "RusSyllables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace siloma;

namespace {

// Decodes UTF-8 into code points; readings are two-byte Cyrillic plus '/'.
std::u32string codePoints(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            i += 1;
        } else {
            EXPECT_EQ(lead & 0xE0u, 0xC0u) << "unexpected UTF-8 lead byte in " << text;
            EXPECT_LT(i + 1, text.size());
            if (i + 1 >= text.size())
                break;
            const auto trail = static_cast<unsigned char>(text[i + 1]);
            out.push_back(static_cast<char32_t>(((lead & 0x1Fu) << 6) | (trail & 0x3Fu)));
            i += 2;
        }
    }
    return out;
}

bool isRussianLetter(char32_t c)
{
    return (c >= U'а' && c <= U'я') || c == U'ё';
}

} // namespace

TEST(ReadingTable, ExactRows)
{
    struct Row {
        int row;
        std::string_view reading;
    };
    const Row rows[] = {
        {0, "а"},   {4, "о"},     {11, "щи/си"}, {17, "цу"}, {25, "ха/ва"}, {28, "хэ/э"},
        {37, "ё"},  {44, "н"},    {45, "о"},     {52, "дзи"}, {53, "дзу"},  {57, "ди/дзи"},
        {58, "дзу"}, {70, "по"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SyllableText[static_cast<std::size_t>(r.row)], r.reading) << "row " << r.row;
}

TEST(ReadingTable, EveryReadingIsOneToSixRussianLettersOrTwoReadingsWithASlash)
{
    std::vector<int> slashed;
    for (int row = 0; row < RowCount; ++row) {
        const std::u32string text = codePoints(SyllableText[static_cast<std::size_t>(row)]);
        EXPECT_GE(text.size(), 1u) << "row " << row;
        EXPECT_LE(text.size(), 6u) << "row " << row;
        for (char32_t c : text)
            EXPECT_TRUE(isRussianLetter(c) || c == U'/') << "row " << row;
        if (text.find(U'/') != std::u32string::npos)
            slashed.push_back(row);
    }
    EXPECT_EQ(slashed, (std::vector<int>{11, 25, 28, 57}));
}

TEST(ReadingTable, OnlyTwoPairsOfRowsShareAReading)
{
    std::vector<std::pair<int, int>> shared;
    for (int a = 0; a < RowCount; ++a)
        for (int b = a + 1; b < RowCount; ++b)
            if (SyllableText[static_cast<std::size_t>(a)] == SyllableText[static_cast<std::size_t>(b)])
                shared.emplace_back(a, b);
    EXPECT_EQ(shared, (std::vector<std::pair<int, int>>{{4, 45}, {53, 58}}));
}

TEST(SymbolSets, FactorAndPassLength)
{
    EXPECT_EQ(factorOf(SymbolSetKind::Hiragana), 1);
    EXPECT_EQ(factorOf(SymbolSetKind::Katakana), 1);
    EXPECT_EQ(factorOf(SymbolSetKind::Both), 2);
    EXPECT_EQ(passLength(SymbolSetKind::Hiragana), 71);
    EXPECT_EQ(passLength(SymbolSetKind::Katakana), 71);
    EXPECT_EQ(passLength(SymbolSetKind::Both), 142);
}

TEST(SymbolSets, KatakanaItemsOfBothReadAsTheirRow)
{
    EXPECT_EQ(readingOf(71), "а");
    EXPECT_EQ(readingOf(75), "о");
    EXPECT_EQ(readingOf(116), "о");
    EXPECT_EQ(readingOf(124), "дзу");
    EXPECT_EQ(readingOf(128), "ди/дзи");
    EXPECT_EQ(readingOf(141), "по");
    EXPECT_EQ(readingOf(70), "по");
    for (int item = 0; item < 2 * RowCount; ++item)
        EXPECT_EQ(readingOf(static_cast<std::uint8_t>(item)), SyllableText[static_cast<std::size_t>(item % 71)]);
}

TEST(SymbolSets, EveryEightBitItemReadsAnEntryOfTheTable)
{
    // The reduction mod 71 keeps every lookup inside the table, even for values
    // no set hands out; the view must be one of the table's own entries.
    for (int item = 0; item < 256; ++item) {
        const std::string_view reading = readingOf(static_cast<std::uint8_t>(item));
        const std::size_t row = static_cast<std::size_t>(item % RowCount);
        EXPECT_EQ(reading.data(), SyllableText[row].data()) << "item " << item;
    }
}
