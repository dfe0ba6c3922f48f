// The yōon, an addition: their readings and kana, their items past the seed's,
// the typed answers they take, their groups and the passes made with them.

#include "Answer.h"
#include "CardCycle.h"
#include "GroupChoice.h"
#include "TestSources.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace siloma;
using siloma::test::NoDisplay;
using siloma::test::SeededSource;

namespace {

// One yōon in both syllabaries. Its place in the table, 0 to 32, is its row less 71; a slash in
// the reading parts two accepted spellings.
struct YoonRow {
    std::string_view hiragana;
    std::string_view katakana;
    std::string_view reading;
};

// Polivanov's readings, typed as the learner reads them.
// clang-format off
const std::array<YoonRow, 33> Table = {{
    {"きゃ", "キャ", "кя"}, {"きゅ", "キュ", "кю"}, {"きょ", "キョ", "кё"},
    {"しゃ", "シャ", "ся/ща"}, {"しゅ", "シュ", "сю/щу"}, {"しょ", "ショ", "сё/що"},
    {"ちゃ", "チャ", "тя"}, {"ちゅ", "チュ", "тю"}, {"ちょ", "チョ", "тё"},
    {"にゃ", "ニャ", "ня"}, {"にゅ", "ニュ", "ню"}, {"にょ", "ニョ", "нё"},
    {"ひゃ", "ヒャ", "хя"}, {"ひゅ", "ヒュ", "хю"}, {"ひょ", "ヒョ", "хё"},
    {"みゃ", "ミャ", "мя"}, {"みゅ", "ミュ", "мю"}, {"みょ", "ミョ", "мё"},
    {"りゃ", "リャ", "ря"}, {"りゅ", "リュ", "рю"}, {"りょ", "リョ", "рё"},
    {"ぎゃ", "ギャ", "гя"}, {"ぎゅ", "ギュ", "гю"}, {"ぎょ", "ギョ", "гё"},
    {"じゃ", "ジャ", "дзя"}, {"じゅ", "ジュ", "дзю"}, {"じょ", "ジョ", "дзё"},
    {"びゃ", "ビャ", "бя"}, {"びゅ", "ビュ", "бю"}, {"びょ", "ビョ", "бё"},
    {"ぴゃ", "ピャ", "пя"}, {"ぴゅ", "ピュ", "пю"}, {"ぴょ", "ピョ", "пё"},
}};
// clang-format on

Kana yoon(Syllabary syllabary, int y)
{
    // Yōon rows continue after the 71 seed rows, so きゃ is row 71 and ぴょ, with y = 32, is row 103.
    return {syllabary, static_cast<std::uint8_t>(71 + y)};
}

} // namespace

TEST(Yoon, EachRowHasItsKanaAndReading)
{
    // The loop below indexes tables by these sizes, so a changed count stops the test before
    // anything is read. 71 + 33 makes the 104 rows.
    ASSERT_EQ(YoonCount, 33);
    ASSERT_EQ(AllRowCount, 104);
    for (int y = 0; y < 33; ++y) {
        const YoonRow& row = Table[static_cast<std::size_t>(y)];
        for (const Syllabary syllabary : {Syllabary::Hiragana, Syllabary::Katakana}) {
            const Kana kana = yoon(syllabary, y);
            EXPECT_TRUE(kana.isYoon()) << row.hiragana;
            EXPECT_EQ(kana.text(), syllabary == Syllabary::Hiragana ? row.hiragana : row.katakana);
            EXPECT_EQ(kana.reading(), row.reading) << row.hiragana;
            // No two rows of the table have the same reading, unlike お and を among the seed's
            // rows.
            EXPECT_FALSE(kana.readingIsShared()) << row.hiragana;
        }
        EXPECT_EQ(YoonText[static_cast<std::size_t>(y)], row.reading);
    }
    // A yōon is written with two characters, and codePoint() gives the first, large one: き for きゃ,
    // ピ for ピョ.
    EXPECT_EQ(yoon(Syllabary::Hiragana, 0).codePoint(), U'き');
    EXPECT_EQ(yoon(Syllabary::Katakana, 32).codePoint(), U'ピ');
    EXPECT_FALSE((Kana{Syllabary::Hiragana, 70}.isYoon()));
}

TEST(Yoon, ItemsFollowTheSeedsItemsOfEachSet)
{
    struct Case {
        SymbolSetKind set;
        int item;
        std::string_view text;
        int bothItem;
    };
    // A set of one syllabary has its yōon at 71 to 103. Both keeps the seed's items at 0 to 141
    // and adds hiragana yōon at 142 to 174 and katakana yōon at 175 to 207, so the old items keep
    // their numbers. Katakana item 103 is yōon 32, and 175 + 32 = 207.
    for (const Case c :
         {Case{SymbolSetKind::Hiragana, 71, "きゃ", 142}, Case{SymbolSetKind::Hiragana, 103, "ぴょ", 174},
          Case{SymbolSetKind::Katakana, 71, "キャ", 175}, Case{SymbolSetKind::Katakana, 103, "ピョ", 207},
          Case{SymbolSetKind::Both, 142, "きゃ", 142}, Case{SymbolSetKind::Both, 174, "ぴょ", 174},
          Case{SymbolSetKind::Both, 175, "キャ", 175}, Case{SymbolSetKind::Both, 207, "ピョ", 207},
          Case{SymbolSetKind::Both, 141, "ポ", 141}, Case{SymbolSetKind::Hiragana, 70, "ぽ", 70}}) {
        const Kana kana = Kana::ofAnyItem(c.set, static_cast<std::uint8_t>(c.item));
        EXPECT_EQ(kana.text(), c.text) << c.item;
        EXPECT_EQ(kana.bothItem(), c.bothItem) << c.item;
        // The way back: the Both item alone must lead to the same kana, whichever set it was
        // reached from.
        EXPECT_EQ(Kana::ofAnyItem(SymbolSetKind::Both, static_cast<std::uint8_t>(c.bothItem)), kana) << c.item;
    }
    // 71 + 33 = 104 items for one syllabary and twice that for both. The last, 207, still fits the
    // eight bits of an item.
    EXPECT_EQ(itemSpace(SymbolSetKind::Hiragana), 104);
    EXPECT_EQ(itemSpace(SymbolSetKind::Both), 208);
    EXPECT_THROW(Kana::ofAnyItem(SymbolSetKind::Katakana, 104), std::out_of_range);
    EXPECT_THROW(Kana::ofAnyItem(SymbolSetKind::Both, 208), std::out_of_range);
    // The seed's item spaces stay the seed's.
    EXPECT_THROW(Kana::ofItem(SymbolSetKind::Hiragana, 71), std::out_of_range);
}

TEST(Yoon, ImagesOfTheirOwnLists)
{
    struct Case {
        SymbolSetKind set;
        int item;
        GlyphListName list;
        int image;
    };
    // Images count from 0 within the yōon lists, so the seed's items have to be taken off: 207 -
    // 142 = 65 in the full list, 103 - 71 = 32 in a single one. The seed's items stay in their own
    // lists under their own numbers.
    for (const Case c : {Case{SymbolSetKind::Hiragana, 71, GlyphListName::YoonHiragana, 0},
                         Case{SymbolSetKind::Katakana, 103, GlyphListName::YoonKatakana, 32},
                         Case{SymbolSetKind::Both, 142, GlyphListName::YoonFull, 0},
                         Case{SymbolSetKind::Both, 207, GlyphListName::YoonFull, 65},
                         Case{SymbolSetKind::Both, 141, GlyphListName::Full, 141},
                         Case{SymbolSetKind::Katakana, 5, GlyphListName::Katakana, 5}}) {
        EXPECT_EQ(imageOfItem(c.set, static_cast<std::uint8_t>(c.item)), (ListImage{c.list, c.image})) << c.item;
        EXPECT_EQ(kanaOfImage(c.list, c.image), Kana::ofAnyItem(c.set, static_cast<std::uint8_t>(c.item))) << c.item;
    }
    // The full list holds the 33 hiragana yōon first, so image 33 is the first katakana one.
    EXPECT_EQ(kanaOfImage(GlyphListName::YoonFull, 33).text(), "キャ");
    EXPECT_THROW(kanaOfImage(GlyphListName::YoonHiragana, 33), std::out_of_range);
    EXPECT_THROW(kanaOfImage(GlyphListName::YoonFull, 66), std::out_of_range);
}

// Every alternative of every reading, in both syllabaries, with "е" for "ё".
TEST(Yoon, EveryAlternativeOfEveryReadingIsRight)
{
    for (int y = 0; y < 33; ++y) {
        const YoonRow& row = Table[static_cast<std::size_t>(y)];
        std::vector<std::string> alternatives;
        std::string_view reading = row.reading;
        // Each round cuts off the part before a slash, and what remains after the loop is the last
        // alternative. "ся/ща" gives "ся" and then "ща"; a reading without a slash goes straight
        // to the line after the loop.
        for (std::size_t slash; (slash = reading.find('/')) != std::string_view::npos; reading.remove_prefix(slash + 1))
            alternatives.emplace_back(reading.substr(0, slash));
        alternatives.emplace_back(reading);
        for (const Syllabary syllabary : {Syllabary::Hiragana, Syllabary::Katakana})
            for (const std::string& typed : alternatives)
                EXPECT_EQ(judgeAnswer(typed, yoon(syllabary, y)), (AnswerJudgement{true})) << typed;
    }
}

TEST(Yoon, TypedAnswersAsTheSeedsSyllablesTakeThem)
{
    struct Case {
        std::string_view typed;
        int yoon;
        // The first value says whether the answer is right. The text after it, where given, is the
        // table's spelling, returned when another accepted one was typed: "ша" is right for しゃ and
        // brings back "ся". For "ща", itself in the table, there is none.
        AnswerJudgement judged;
    };
    for (const Case& c : {
             Case{"ща", 3, {true}},          Case{"ся", 3, {true}},
             Case{"що", 5, {true}},          Case{"ке", 2, {true}}, // "е" for "ё"
             Case{" КЁ ", 2, {true}},                               // capitals and spaces around
             Case{"nt", 8, {true}},                                 // тё typed on the Latin layout: т е
             Case{"rz", 0, {true}},                                 // кя
             Case{"ша", 3, {true, "ся"}},                           // Hepburn's sha
             Case{"шу", 4, {true, "сю"}},    Case{"шо", 5, {true, "сё"}},
             Case{"ча", 6, {true, "тя"}},    Case{"чу", 7, {true, "тю"}},
             Case{"чо", 8, {true, "тё"}},    Case{"джа", 24, {true, "дзя"}},
             Case{"джу", 25, {true, "дзю"}}, Case{"джо", 26, {true, "дзё"}},
             Case{"ca", 3, {false}}, // "сф"
             Case{"тя", 3, {false}}, // another yōon's reading
             Case{"ки", 0, {false}}, // the large kana alone
             Case{"кя", 1, {false}},         Case{"", 0, {false}},
             Case{"ча", 3, {false}}, // ちゃ's spelling is not しゃ's
             Case{"джо", 5, {false}},        Case{"зя", 24, {false}},
         }) {
        // The verdict must not depend on the syllabary shown, as the two share one reading.
        for (const Syllabary syllabary : {Syllabary::Hiragana, Syllabary::Katakana})
            EXPECT_EQ(judgeAnswer(c.typed, yoon(syllabary, c.yoon)), c.judged) << c.typed << " for " << c.yoon;
    }
    // The yōon's spellings are none of the seed's syllables.
    EXPECT_EQ(judgeAnswer("ша", Kana{Syllabary::Hiragana, 10}), AnswerJudgement{});  // さ
    // An empty judgement is a plain wrong answer with no spelling to show.
    EXPECT_EQ(judgeAnswer("ча", Kana{Syllabary::Hiragana, 15}), AnswerJudgement{});  // た
    EXPECT_EQ(judgeAnswer("джа", Kana{Syllabary::Hiragana, 51}), AnswerJudgement{}); // ざ
}

TEST(Yoon, GroupsAreChosenApartFromTheSeeds)
{
    GroupChoice groups;
    // A new choice holds the seed's 15 groups and no yōon. all() is true for just that, and adding
    // a yōon group makes it false though no seed group was dropped.
    EXPECT_TRUE(groups.all());
    EXPECT_FALSE(groups.anyYoon());
    EXPECT_TRUE(groups.setYoon(0, true));
    EXPECT_TRUE(groups.chosenYoon(0));
    EXPECT_FALSE(groups.all());
    EXPECT_EQ(groups.bits(), 0x7FFFu);
    EXPECT_EQ(groups.yoonBits(), 1u);
    // There are 11 yōon groups, numbered 0 to 10. A number outside them is refused with false, not
    // with an exception.
    EXPECT_FALSE(groups.setYoon(11, true));
    EXPECT_FALSE(groups.setYoon(-1, true));
    EXPECT_FALSE(groups.chosenYoon(11));

    // Yōon alone: the last chosen group, of either kind, stays.
    GroupChoice yoonOnly = GroupChoice::fromBits(0, 0b100);
    // No seed group is chosen, yet the choice isn't replaced by the default, because one yōon
    // group is enough to make it valid.
    EXPECT_EQ(yoonOnly.bits(), 0u);
    EXPECT_TRUE(yoonOnly.chosenYoon(2));
    // The only group left can't be dropped. Once seed group 1 is chosen as well, the yōon group
    // can go, and then group 1 is the one that has to stay.
    EXPECT_FALSE(yoonOnly.setYoon(2, false));
    EXPECT_TRUE(yoonOnly.set(1, true));
    EXPECT_TRUE(yoonOnly.setYoon(2, false));
    EXPECT_FALSE(yoonOnly.set(1, false));

    EXPECT_EQ(GroupChoice::of(GroupPreset::Yoon).yoonBits(), 0x7FFu);
    EXPECT_EQ(GroupChoice::of(GroupPreset::Yoon).bits(), 0u);
    // These are bits 11 to 31, which name no group. With them masked off nothing is chosen, and an
    // empty choice becomes the default one.
    EXPECT_EQ(GroupChoice::fromBits(0, 0xFFFFF800u), GroupChoice()) << "bits past the 11 yōon groups";
    // Groups start at a row, not at a yōon number, and hold three rows each: group 10 starts at 71
    // + 3 * 10 = 101.
    EXPECT_EQ(YoonGroups[0].first, 71);
    EXPECT_EQ(YoonGroups[10].first, 101);
}

TEST(Yoon, TheFilterOfYoonGroupsAdmitsTheirItemsInEachSet)
{
    GroupChoice groups = GroupChoice::fromBits(1u << 1, 1u << 1); // か and しゃ しゅ しょ
    const ItemFilter filter = ItemFilter::ofGroups(groups);
    // In a set of one syllabary the item is the row: 5 to 9 for the か group and 74 to 76 for the
    // しゃ group.
    for (const int item : {5, 9, 74, 75, 76})
        EXPECT_TRUE(filter.admits(SymbolSetKind::Hiragana, static_cast<std::uint8_t>(item))) << item;
    // The near misses are the first item of the next seed group, the first and last of きゃ's group,
    // and the first after しゃ's.
    for (const int item : {10, 71, 73, 77, 103})
        EXPECT_FALSE(filter.admits(SymbolSetKind::Katakana, static_cast<std::uint8_t>(item))) << item;
    // The same number can mean another kana here: 76 is しょ in the hiragana set but カ in Both. しゃ
    // to しょ are 142 + 3 to 142 + 5, and their katakana 175 + 3 to 175 + 5.
    for (const int item : {5, 76, 145, 147, 178, 180})
        EXPECT_TRUE(filter.admits(SymbolSetKind::Both, static_cast<std::uint8_t>(item))) << item;
    for (const int item : {142, 148, 175, 181})
        EXPECT_FALSE(filter.admits(SymbolSetKind::Both, static_cast<std::uint8_t>(item))) << item;
    EXPECT_TRUE(filter.admitsYoon(SymbolSetKind::Katakana));
    EXPECT_FALSE(ItemFilter().admitsYoon(SymbolSetKind::Both));
    // A default filter leaves nothing out of the seed's items and lets no yōon in. The yōon preset
    // does filter, since it drops the seed's cards.
    EXPECT_FALSE(ItemFilter().filters(SymbolSetKind::Both));
    EXPECT_TRUE(ItemFilter::ofGroups(GroupChoice::of(GroupPreset::Yoon)).filters(SymbolSetKind::Hiragana));
}

namespace {

struct PassCase {
    const char* name;
    // Bit masks as fromBits() takes them, bit n for group n; a 0 here with yōon groups given means
    // a pass of yōon alone.
    std::uint32_t groups;
    std::uint32_t yoonGroups;
    SymbolSetKind set;
    // The items of the pass, as runs [first, last] of the set's items.
    std::vector<std::pair<int, int>> runs;
};

class YoonPasses : public ::testing::TestWithParam<PassCase> {};

} // namespace

// Each chosen item once a pass, pass after pass, for any mix of groups.
TEST_P(YoonPasses, EachChosenItemOnceAPass)
{
    const PassCase& c = GetParam();
    // The size of this set is also the length of a pass. か and しゃ in Both make 5 + 5 + 3 + 3 = 16
    // cards out of 208 items; ぱ and ぴゃ in hiragana make 8.
    std::set<int> expected;
    for (const auto& [first, last] : c.runs)
        for (int item = first; item <= last; ++item)
            expected.insert(item);
    SeededSource random(7);
    ShuffledOrders orders(random);
    NoDisplay display;
    CardCycle cycle(display, orders);
    // The loop below relies on one NextStep() bringing one new card.
    cycle.ShowOrder = ShowOrderKind::Together;
    cycle.SelectedSet = c.set;
    cycle.Items = ItemFilter::ofGroups(GroupChoice::fromBits(c.groups, c.yoonGroups));
    for (int pass = 0; pass < 3; ++pass) {
        // A multiset keeps doubles, so a card shown twice in place of another is caught and not
        // merged away.
        std::multiset<int> shown;
        for (std::size_t card = 0; card < expected.size(); ++card) {
            cycle.NextStep();
            shown.insert(cycle.curIndex());
            EXPECT_EQ(cycle.curKana(), Kana::ofAnyItem(c.set, cycle.curIndex()));
        }
        // Items outside the chosen groups must be passed over within a step, and a new pass must
        // not begin before the last chosen card. Three passes check that the change from one to
        // the next neither loses nor repeats a card.
        EXPECT_EQ(shown, std::multiset<int>(expected.begin(), expected.end())) << "pass " << pass;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Mixes, YoonPasses, ::testing::Values(
    PassCase{"every_yoon_hiragana", 0, 0x7FF, SymbolSetKind::Hiragana, {{71, 103}}},
    PassCase{"every_yoon_both", 0, 0x7FF, SymbolSetKind::Both, {{142, 207}}},
    PassCase{"everything_katakana", 0x7FFF, 0x7FF, SymbolSetKind::Katakana, {{0, 103}}},
    PassCase{"everything_both", 0x7FFF, 0x7FF, SymbolSetKind::Both, {{0, 207}}},
    PassCase{"ka_and_sha_both", 1u << 1, 1u << 1, SymbolSetKind::Both,
             {{5, 9}, {76, 80}, {145, 147}, {178, 180}}},
    PassCase{"pa_and_pya_hiragana", 1u << 14, 1u << 10, SymbolSetKind::Hiragana, {{66, 70}, {101, 103}}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The seed's passes come back as they were once the yōon are left out again.
TEST(Yoon, LeavingTheYoonOutDrawsTheSeedsOrdersAgain)
{
    SeededSource random(3);
    ShuffledOrders orders(random);
    EXPECT_FALSE(orders.withYoon());
    EXPECT_EQ(orders.SingleOrder().count(), 71);
    // Asking for yōon changes the length of both orders, so they are drawn anew at once: 104 and
    // 208 entries, with the first already handed out.
    orders.NextIndex(1, true);
    EXPECT_TRUE(orders.withYoon());
    EXPECT_EQ(orders.SingleOrder().count(), 104);
    EXPECT_EQ(orders.BothOrder().count(), 208);
    EXPECT_EQ(orders.OrderPos(), 1);
    // Without the second argument the yōon are off again. The position is 1, not 2, because this
    // call started a fresh pass instead of going on in the longer order.
    orders.NextIndex(2);
    EXPECT_FALSE(orders.withYoon());
    EXPECT_EQ(orders.BothOrder().count(), 142);
    EXPECT_EQ(orders.OrderPos(), 1);
}

// Missed cards again: a missed yōon comes back after four other cards, drawn
// from its own list, as a seed card does.
TEST(Yoon, AMissedYoonComesBackAfterFourOthers)
{
    SeededSource random(11);
    ShuffledOrders orders(random);
    NoDisplay display;
    CardCycle cycle(display, orders);
    cycle.SelectedSet = SymbolSetKind::Both;
    cycle.AdditionsOn.typedAnswers = true;
    cycle.AdditionsOn.missedAgain = true;
    // With yōon groups alone, whatever card comes first is a yōon, so the test doesn't depend on
    // what the seed draws.
    cycle.Items = ItemFilter::ofGroups(GroupChoice::of(GroupPreset::Yoon));
    cycle.NextStep();
    // The kana and its item are kept now, as the following steps replace the current card.
    const Kana missed = cycle.curKana();
    const std::uint8_t item = cycle.curIndex();
    ASSERT_TRUE(missed.isYoon());
    ASSERT_EQ(cycle.curList(), GlyphListName::YoonFull);
    // "x" is the reading of no yōon, so the miss is certain whichever card was drawn.
    EXPECT_FALSE(cycle.CheckAnswer("x").verdict->right);
    for (int card = 0; card < 4; ++card) {
        cycle.NextStep();
        EXPECT_FALSE(cycle.curIsRepeat()) << card;
        EXPECT_TRUE(cycle.curKana().isYoon()) << card;
        const std::string_view reading = cycle.curKana().reading();
        // The four cards between are answered right so that none of them is due to come back
        // itself. Only the first spelling is typed: "ся" for "ся/ща", and the whole reading where
        // find() meets no slash.
        EXPECT_TRUE(cycle.CheckAnswer(reading.substr(0, reading.find('/'))).verdict->right) << reading;
    }
    cycle.NextStep();
    // The fifth step after the miss brings the card back, marked as a repeat and with the same
    // kana, item and image list as before.
    EXPECT_TRUE(cycle.curIsRepeat());
    EXPECT_EQ(cycle.curKana(), missed);
    EXPECT_EQ(cycle.curIndex(), item);
    EXPECT_EQ(cycle.curList(), GlyphListName::YoonFull);
}
