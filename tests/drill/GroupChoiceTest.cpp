// The chosen rows and the passes made of them, driven press by press with
// random sources whose answers are known.

#include "CardCycle.h"
#include "GroupChoice.h"
#include "TestSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace siloma;
using siloma::test::NoDisplay;
using siloma::test::ScriptedSource;
using siloma::test::SeededSource;

namespace {

struct Rig {
    explicit Rig(RandomSource& random) : orders(random), cycle(display, orders)
    {
        cycle.ShowOrder = ShowOrderKind::Together; // one card a press
    }

    std::vector<int> cards(int presses)
    {
        std::vector<int> items;
        for (int i = 0; i < presses; ++i) {
            cycle.NextStep();
            items.push_back(cycle.curIndex());
        }
        return items;
    }

    ShuffledOrders orders;
    NoDisplay display;
    CardCycle cycle;
};

std::string utf8(char32_t c)
{
    std::string out;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

GroupChoice only(std::initializer_list<int> tableRows)
{
    GroupChoice rows = GroupChoice::of(GroupPreset::All);
    for (int t = 0; t < GroupCount; ++t) {
        if (std::find(tableRows.begin(), tableRows.end(), t) == tableRows.end())
            rows.set(t, false);
    }
    return rows;
}

} // namespace

TEST(GroupChoice, TableRowsHoldTheTablesKanaInOrder)
{
    const std::vector<std::string> expected = {
        "あいうえお", "かきくけこ", "さしすせそ", "たちつてと", "なにぬねの", "はひふへほ", "まみむめも", "やゆよ",
        "らりるれろ", "わんを",     "がぎぐげご", "ざじずぜぞ", "だぢづでど", "ばびぶべぼ", "ぱぴぷぺぽ",
    };
    ASSERT_EQ(Groups.size(), expected.size());
    for (int t = 0; t < GroupCount; ++t) {
        std::string kana;
        for (int r = Groups[t].first; r < Groups[t].first + Groups[t].count; ++r) {
            kana += utf8(HiraganaOfRow[r]);
            EXPECT_EQ(groupOf(r), t) << "syllable " << r;
        }
        EXPECT_EQ(kana, expected[t]) << "table row " << t;
    }
    EXPECT_THROW(groupOf(71), std::out_of_range);
    EXPECT_THROW(groupOf(-1), std::out_of_range);
}

TEST(GroupChoice, PresetsChooseTheirRows)
{
    struct Case {
        GroupPreset preset;
        std::uint32_t bits;
    };
    for (const Case& c :
         {Case{GroupPreset::All, 0x7FFF}, Case{GroupPreset::Basic, 0x03FF}, Case{GroupPreset::Voiced, 0x7C00}}) {
        const GroupChoice rows = GroupChoice::of(c.preset);
        EXPECT_EQ(rows.bits(), c.bits);
        for (int t = 0; t < GroupCount; ++t)
            EXPECT_EQ(rows.chosen(t), (c.bits >> t & 1) != 0) << "table row " << t;
    }
    EXPECT_TRUE(GroupChoice().all());
    EXPECT_FALSE(GroupChoice::of(GroupPreset::Basic).all());
}

TEST(GroupChoice, TheLastChosenRowStaysChosen)
{
    GroupChoice rows = only({7});
    EXPECT_EQ(rows.bits(), 1u << 7);
    EXPECT_FALSE(rows.set(7, false));
    EXPECT_TRUE(rows.chosen(7));
    EXPECT_TRUE(rows.set(2, true));
    EXPECT_TRUE(rows.set(7, false));
    EXPECT_EQ(rows.bits(), 1u << 2);
    EXPECT_FALSE(rows.set(15, true));
    EXPECT_FALSE(rows.set(-1, true));
}

TEST(GroupChoice, StoredBitsOutsideTheRowsAreIgnoredAndNoneReadsAsAll)
{
    EXPECT_EQ(GroupChoice::fromBits(0).bits(), 0x7FFFu);
    EXPECT_EQ(GroupChoice::fromBits(0x8000).bits(), 0x7FFFu);
    EXPECT_EQ(GroupChoice::fromBits(0xFFFF8008).bits(), 0x8u);
    EXPECT_EQ(GroupChoice::fromBits(0x7FFF), GroupChoice());
}

// Every row chosen is the drill without a choice: the same cards from the same
// draws of the same source, whatever the set does in between.
TEST(GroupChoice, EveryRowChosenGivesTodaysPassesDrawForDraw)
{
    EXPECT_EQ(ItemFilter::ofGroups(GroupChoice()), ItemFilter());
    ScriptedSource plainSource([engine = std::make_shared<SeededSource>(11)](int n) { return engine->below(n); });
    ScriptedSource chosenSource([engine = std::make_shared<SeededSource>(11)](int n) { return engine->below(n); });
    ShuffledOrders plain(plainSource);
    Rig rig(chosenSource);
    rig.cycle.Items = ItemFilter::ofGroups(GroupChoice::of(GroupPreset::All));
    const SymbolSetKind sets[] = {SymbolSetKind::Both, SymbolSetKind::Hiragana, SymbolSetKind::Katakana};
    for (int press = 0; press < 1000; ++press) {
        const SymbolSetKind set = sets[(press / 37) % 3];
        rig.cycle.SelectedSet = set;
        rig.cycle.NextStep();
        ASSERT_EQ(rig.cycle.curIndex(), plain.NextIndex(factorOf(set))) << "press " << press;
    }
    EXPECT_EQ(chosenSource.calls, plainSource.calls);
}

// Ascending orders (every draw takes the smallest value left) make the passes
// known: the chosen rows' items in row order, pass after pass.
TEST(GroupChoice, APassHoldsOnlyTheChosenRowsItems)
{
    struct Case {
        const char* name;
        SymbolSetKind set;
        GroupChoice rows;
        std::vector<int> pass;
    };
    const Case cases[] = {
        {"か and ぱ, hiragana", SymbolSetKind::Hiragana, only({1, 14}), {5, 6, 7, 8, 9, 66, 67, 68, 69, 70}},
        {"わ–ん, katakana", SymbolSetKind::Katakana, only({9}), {43, 44, 45}},
        {"か, both", SymbolSetKind::Both, only({1}), {5, 6, 7, 8, 9, 76, 77, 78, 79, 80}},
        {"や, both", SymbolSetKind::Both, only({7}), {35, 36, 37, 106, 107, 108}},
    };
    for (const Case& c : cases) {
        ScriptedSource random = siloma::test::alwaysFirst();
        Rig rig(random);
        rig.cycle.SelectedSet = c.set;
        rig.cycle.Items = ItemFilter::ofGroups(c.rows);
        std::vector<int> twoPasses = c.pass;
        twoPasses.insert(twoPasses.end(), c.pass.begin(), c.pass.end());
        EXPECT_EQ(rig.cards(static_cast<int>(twoPasses.size())), twoPasses) << c.name;
        // The first pass came from the orders made at start, the second from one reshuffle.
        EXPECT_EQ(random.reseeds, 2) << c.name;
    }
}

// Descending orders: the chosen items come last in the pass and in reverse.
TEST(GroupChoice, ASubsetPassFollowsTheShuffledOrder)
{
    ScriptedSource random = siloma::test::alwaysLast();
    Rig rig(random);
    rig.cycle.SelectedSet = SymbolSetKind::Hiragana;
    rig.cycle.Items = ItemFilter::ofGroups(only({0, 10}));
    EXPECT_EQ(rig.cards(10), (std::vector<int>{50, 49, 48, 47, 46, 4, 3, 2, 1, 0}));
    EXPECT_EQ(rig.orders.OrderPos(), 71);
}

// A fair source: every run of k presses from the start of a pass is each of the
// k chosen items once.
TEST(GroupChoice, EachChosenItemComesOnceAPass)
{
    SeededSource random(20261214);
    for (const auto& [set, rows] : {std::pair{SymbolSetKind::Both, only({2, 5, 13})},
                                    std::pair{SymbolSetKind::Hiragana, GroupChoice::of(GroupPreset::Voiced)},
                                    std::pair{SymbolSetKind::Katakana, only({9})}}) {
        Rig rig(random);
        rig.cycle.SelectedSet = set;
        rig.cycle.Items = ItemFilter::ofGroups(rows);
        std::vector<int> chosen;
        for (int item = 0; item < passLength(set); ++item) {
            if (rig.cycle.Items.admits(set, static_cast<std::uint8_t>(item)))
                chosen.push_back(item);
        }
        for (int pass = 0; pass < 200; ++pass) {
            std::vector<int> cards = rig.cards(static_cast<int>(chosen.size()));
            std::sort(cards.begin(), cards.end());
            ASSERT_EQ(cards, chosen) << "pass " << pass;
        }
    }
}

// "Only my most missed" names items, not rows: a set that holds none of them
// draws as if nothing were chosen.
TEST(GroupChoice, ItemsChosenOneByOne)
{
    const ItemFilter katakanaKa = ItemFilter::ofItems({76, 208, -1});
    EXPECT_TRUE(katakanaKa.admitsAny(SymbolSetKind::Katakana));
    EXPECT_TRUE(katakanaKa.admitsAny(SymbolSetKind::Both));
    EXPECT_FALSE(katakanaKa.admitsAny(SymbolSetKind::Hiragana));
    EXPECT_TRUE(katakanaKa.admits(SymbolSetKind::Katakana, 5));
    EXPECT_FALSE(katakanaKa.admits(SymbolSetKind::Hiragana, 5));

    ScriptedSource random = siloma::test::alwaysFirst();
    Rig rig(random);
    rig.cycle.Items = katakanaKa;
    rig.cycle.SelectedSet = SymbolSetKind::Katakana;
    EXPECT_EQ(rig.cards(3), (std::vector<int>{5, 5, 5}));
    rig.cycle.SelectedSet = SymbolSetKind::Hiragana;
    EXPECT_EQ(rig.cards(3), (std::vector<int>{6, 7, 8})); // the pass goes on unfiltered
    rig.cycle.SelectedSet = SymbolSetKind::Both;
    EXPECT_EQ(rig.cards(2), (std::vector<int>{76, 76}));
}
