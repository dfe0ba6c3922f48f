/*
 * Compares the program's kana tables with a second copy written out here row by row, so that a
 * change to one alone fails. The first test settles readings and glyphs for rows 0 to 70. The
 * tests after it go from an item to its row: in a set of one syllabary the item is the row, and in
 * Both the katakana follow 71 places later. The last test names kana through different sets and
 * expects one and the same Both item for each, which keeps counts from being split between sets.
 */
#include "RusSyllables.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace siloma;

namespace {

// What the learner must see for each row, in row order: the reading and the
// hiragana; the katakana is the hiragana + 0x60.
struct Row {
    // A slash parts two accepted readings, as in "щи/си". It belongs to the expected string, so
    // the order of the two matters as well.
    std::string_view reading;
    char32_t hiragana;
};

// The や line has three rows and the わ line is short too, so a row can't be worked out as five
// times the line plus the vowel; the numbers at the left give each line's first row. A reading
// doesn't name a row either: "о" stands at 4 and 45, "дзу" at 53 and 58.
const std::array<Row, 71> Rows = {{
    /*  0 */ {"а", U'あ'},     {"и", U'い'},      {"у", U'う'},   {"э", U'え'},    {"о", U'お'},
    /*  5 */ {"ка", U'か'},    {"ки", U'き'},     {"ку", U'く'},  {"кэ", U'け'},   {"ко", U'こ'},
    /* 10 */ {"са", U'さ'},    {"щи/си", U'し'},  {"су", U'す'},  {"сэ", U'せ'},   {"со", U'そ'},
    /* 15 */ {"та", U'た'},    {"ти", U'ち'},     {"цу", U'つ'},  {"тэ", U'て'},   {"то", U'と'},
    /* 20 */ {"на", U'な'},    {"ни", U'に'},     {"ну", U'ぬ'},  {"нэ", U'ね'},   {"но", U'の'},
    /* 25 */ {"ха/ва", U'は'}, {"хи", U'ひ'},     {"фу", U'ふ'},  {"хэ/э", U'へ'}, {"хо", U'ほ'},
    /* 30 */ {"ма", U'ま'},    {"ми", U'み'},     {"му", U'む'},  {"мэ", U'め'},   {"мо", U'も'},
    /* 35 */ {"я", U'や'},     {"ю", U'ゆ'},      {"ё", U'よ'},
    /* 38 */ {"ра", U'ら'},    {"ри", U'り'},     {"ру", U'る'},  {"рэ", U'れ'},   {"ро", U'ろ'},
    /* 43 */ {"ва", U'わ'},    {"н", U'ん'},      {"о", U'を'},
    /* 46 */ {"га", U'が'},    {"ги", U'ぎ'},     {"гу", U'ぐ'},  {"гэ", U'げ'},   {"го", U'ご'},
    /* 51 */ {"дза", U'ざ'},   {"дзи", U'じ'},    {"дзу", U'ず'}, {"дзэ", U'ぜ'},  {"дзо", U'ぞ'},
    /* 56 */ {"да", U'だ'},    {"ди/дзи", U'ぢ'}, {"дзу", U'づ'}, {"дэ", U'で'},   {"до", U'ど'},
    /* 61 */ {"ба", U'ば'},    {"би", U'び'},     {"бу", U'ぶ'},  {"бэ", U'べ'},   {"бо", U'ぼ'},
    /* 66 */ {"па", U'ぱ'},    {"пи", U'ぴ'},     {"пу", U'ぷ'},  {"пэ", U'ぺ'},   {"по", U'ぽ'},
}};

} // namespace

TEST(ReadingTable, EveryRowHasItsExactReadingAndGlyphs)
{
    for (int row = 0; row < RowCount; ++row) {
        const Row& want = Rows[static_cast<std::size_t>(row)];
        EXPECT_EQ(SyllableText[static_cast<std::size_t>(row)], want.reading) << "row " << row;
        EXPECT_EQ(HiraganaOfRow[static_cast<std::size_t>(row)], want.hiragana) << "row " << row;
        // The two syllabaries lie in parallel Unicode blocks: か is U+304B, and adding 0x60 gives
        // U+30AB, カ.
        EXPECT_EQ(katakanaOfRow(row), want.hiragana + 0x60) << "row " << row;
    }
}

TEST(SymbolSets, FactorAndPassLength)
{
    // The factor is the number of syllabaries in the set, and a pass is that many times 71 cards.
    EXPECT_EQ(factorOf(SymbolSetKind::Hiragana), 1);
    EXPECT_EQ(factorOf(SymbolSetKind::Katakana), 1);
    EXPECT_EQ(factorOf(SymbolSetKind::Both), 2);
    EXPECT_EQ(passLength(SymbolSetKind::Hiragana), 71);
    EXPECT_EQ(passLength(SymbolSetKind::Katakana), 71);
    EXPECT_EQ(passLength(SymbolSetKind::Both), 142);
}

TEST(SymbolSets, EveryItemReadsAsItsRow)
{
    // Items 0..70 are the rows themselves; in Both, 71 + r is the katakana of row r.
    for (int item = 0; item < 2 * RowCount; ++item)
        EXPECT_EQ(readingOf(static_cast<std::uint8_t>(item)), Rows[static_cast<std::size_t>(item % 71)].reading)
            << "item " << item;
}

TEST(SymbolSets, EveryEightBitItemReadsAnEntryOfTheTable)
{
    // The reduction mod 71 keeps every lookup inside the table, even for values
    // no set hands out; the view must be one of the table's own entries.
    for (int item = 0; item < 256; ++item) {
        const std::string_view reading = readingOf(static_cast<std::uint8_t>(item));
        const std::size_t row = static_cast<std::size_t>(item % RowCount);
        // Addresses are compared, not text, so a view of a copied string would fail even with
        // equal letters. Item 255, for example, must give the entry of row 255 - 3 * 71 = 42.
        EXPECT_EQ(reading.data(), SyllableText[row].data()) << "item " << item;
    }
}

// A kana is the same kana whichever set's item space names it; Both's items are
// what the progress counts by.
TEST(Kana, OneKanaForEachItemOfEachSet)
{
    struct Case {
        SymbolSetKind set;
        std::uint8_t item;
        Syllabary syllabary;
        int row;
        // The item the same kana has in Both: the row itself for hiragana, 71 more for katakana.
        // Katakana item 5 and Both item 76 are therefore both カ.
        int bothItem;
        std::string_view text;
        std::string_view reading;
    };
    for (const Case c : {Case{SymbolSetKind::Hiragana, 5, Syllabary::Hiragana, 5, 5, "か", "ка"},
                         Case{SymbolSetKind::Katakana, 5, Syllabary::Katakana, 5, 76, "カ", "ка"},
                         Case{SymbolSetKind::Both, 76, Syllabary::Katakana, 5, 76, "カ", "ка"},
                         Case{SymbolSetKind::Both, 5, Syllabary::Hiragana, 5, 5, "か", "ка"},
                         Case{SymbolSetKind::Both, 116, Syllabary::Katakana, 45, 116, "ヲ", "о"},
                         Case{SymbolSetKind::Katakana, 70, Syllabary::Katakana, 70, 141, "ポ", "по"},
                         Case{SymbolSetKind::Hiragana, 0, Syllabary::Hiragana, 0, 0, "あ", "а"}}) {
        const Kana kana = Kana::ofItem(c.set, c.item);
        const std::string where = "set " + std::to_string(static_cast<int>(c.set)) + ", item " + std::to_string(c.item);
        EXPECT_EQ(kana.syllabary, c.syllabary) << where;
        EXPECT_EQ(kana.row, c.row) << where;
        EXPECT_EQ(kana.bothItem(), c.bothItem) << where;
        EXPECT_EQ(kana.text(), c.text) << where;
        EXPECT_EQ(kana.reading(), c.reading) << where;
    }
    // 71 and 142 are the first items past the end of each space. Unlike readingOf(), which reduces
    // any value to a row, ofItem() refuses them.
    EXPECT_THROW(Kana::ofItem(SymbolSetKind::Hiragana, 71), std::out_of_range);
    EXPECT_THROW(Kana::ofItem(SymbolSetKind::Both, 142), std::out_of_range);
}
