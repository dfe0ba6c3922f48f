// The choices of "Выбирать знак": the look-alike groups, what a wrong answer
// says was taken for the card, and the six glyphs a card offers.

#include "GlyphChoice.h"
#include "GroupChoice.h"
#include "LookAlikes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using siloma::ChoiceCount;
using siloma::GlyphChoice;
using siloma::ItemFilter;
using siloma::Kana;
using siloma::SymbolSetKind;

namespace {

// Text that is not exactly one kana of the table throws, so a slip in a case table fails its test
// with the offending text instead of dereferencing an empty optional.
Kana kana(const char* text)
{
    const std::optional<Kana> k = siloma::kanaOfText(text);
    if (!k)
        throw std::invalid_argument(std::string("no kana ") + text);
    return *k;
}

std::vector<std::string> texts(const std::vector<Kana>& list)
{
    std::vector<std::string> out;
    for (const Kana k : list)
        out.push_back(k.text());
    return out;
}

std::vector<std::string> texts(const GlyphChoice& choice)
{
    return texts(std::vector<Kana>(choice.kana.begin(), choice.kana.end()));
}

// Gives the values it was handed, in order, then 0.
class ScriptedRandom final : public siloma::RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values = {}) : values_(std::move(values)) {}
    void reseed() override {}
    int below(int n) override
    {
        // Once the script is used up every draw is 0, the first candidate. A scripted value of n
        // or more fails the test, which shows that the script no longer matches the draws the code
        // makes.
        const int value = next_ < values_.size() ? values_[next_++] : 0;
        EXPECT_LT(value, n);
        return value;
    }

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};

TEST(LookAlikes, EveryGroupHoldsKanaOfTheTable)
{
    // A group of one could never yield a look-alike, and a character outside the table could not
    // be offered as a glyph.
    for (const std::u32string_view group : siloma::LookAlikeGroups) {
        EXPECT_GE(group.size(), 2u);
        for (const char32_t c : group)
            EXPECT_TRUE(siloma::kanaOfCodePoint(c).has_value()) << static_cast<unsigned>(c);
    }
}

TEST(LookAlikes, AKanasLookAlikesInTheOrderOfTheGroups)
{
    // The order within each list matters: ソ gives its katakana look-alikes before そ. A kana
    // without look-alikes, such as ひ, gives an empty list rather than an error.
    const struct {
        const char* kana;
        std::vector<std::string> alike;
    } cases[] = {
        {"ぬ", {"め", "の"}},
        {"か", {"カ"}},
        {"ソ", {"ン", "シ", "ツ", "そ"}},
        {"コ", {"ユ", "ヨ", "ロ"}},
        {"ヘ", {"へ"}},
        {"ぱ", {"ば"}},
        {"ひ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(siloma::lookAlikesOf(kana(c.kana))), c.alike) << c.kana;
}

TEST(LookAlikes, KanaOfTextTakesOnlyOneKanaOfTheTable)
{
    // Indices count syllables from 0 within a syllabary: four rows of five precede な, に, ぬ, which
    // makes ぬ 20 + 2 = 22.
    EXPECT_EQ(siloma::kanaOfText("ぬ"), (Kana{siloma::Syllabary::Hiragana, 22}));
    EXPECT_EQ(siloma::kanaOfText("ン"), (Kana{siloma::Syllabary::Katakana, 44}));
    // Besides empty, Latin and doubled text, this covers kana-like characters the table lacks (ー,
    // small ゃ), a sequence cut after two bytes, a whole character with a stray continuation byte,
    // and bytes that are never valid UTF-8.
    for (const char* other : {"", "a", "ぬぬ", "ー", "ゃ", "\xE3\x81", "\xE3\x81\x81\x81", "\xFF\xFF\xFF"})
        EXPECT_FALSE(siloma::kanaOfText(other).has_value()) << other;
}

TEST(GlyphChoice, AReadingOtherRowsShareIsMistakable)
{
    // The relation is narrower than "sounds the same": お and オ are one syllable in two syllabaries
    // and do not count, while お and ヲ are different syllables and do. は/わ and へ/え count in
    // hiragana only, where は and へ are also read as particles.
    const struct {
        const char* asked;
        const char* other;
        bool mistakable;
    } cases[] = {
        {"お", "を", true},  {"お", "ヲ", true},  {"ず", "づ", true},  {"じ", "ぢ", true},
        {"は", "わ", true},  {"へ", "え", true},  {"ハ", "ワ", false}, {"ヘ", "エ", false},
        {"お", "オ", false}, {"か", "き", false}, {"ぬ", "め", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(siloma::readingMistakable(kana(c.asked), kana(c.other)), c.mistakable) << c.asked << c.other;
}

TEST(GlyphChoice, AWrongAnswerNamesTheKanaTakenForTheCard)
{
    // A typed answer may be a kana or a reading. The keys y and t carry н and е on the Russian
    // layout, so "yt" still leads to ね. A right answer, an empty one and one that matches no
    // reading all give an empty list.
    const struct {
        const char* asked;
        const char* typed;
        std::vector<std::string> confused;
    } cases[] = {
        {"ぬ", "ね", {"ね"}},                            // a pick
        {"ぬ", "нэ", {"ね"}},                            // a typed reading, in the card's syllabary
        {"ヌ", "нэ", {"ネ"}},      {"ぬ", "yt", {"ね"}}, // the Latin layout on by mistake
        {"ぬ", "о", {"お", "を"}},                       // a reading of two rows
        {"ぬ", "ну", {}},                                // right
        {"ぬ", "ぬ", {}},          {"ぬ", "", {}},       {"ぬ", "xyzw", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(siloma::confusedWith(kana(c.asked), c.typed)), c.confused) << c.asked << c.typed;
}

TEST(GlyphChoice, LookAlikesFirstThenConfusionsThenTheDrilledRows)
{
    // The cases hold their filter by reference, so these three must outlive the table. Bit t
    // chooses table row t: bit 1 is the five kana of か, bit 7 only や, ゆ, よ.
    const ItemFilter every;
    const ItemFilter kaGroup = ItemFilter::ofGroups(siloma::GroupChoice::fromBits(1u << 1));
    const ItemFilter yaGroup = ItemFilter::ofGroups(siloma::GroupChoice::fromBits(1u << 7));
    const struct {
        const char* name;
        const char* asked;
        SymbolSetKind set;
        const ItemFilter& items;
        // In the confusions case ぬ is the card itself, め is already there as a look-alike, カ is
        // outside the hiragana set and the second ね is a duplicate, so only one ね is added. を and
        // お may stand together beside ぬ, because only a reading shared with the asked kana rules a
        // glyph out.
        std::vector<const char*> confused;
        // The row filter limits the fill alone: あ keeps お and め although only か's row is chosen.
        // When the chosen rows run out, as や's do after ゆ and よ, the rest of the set fills the
        // remaining places.
        std::vector<std::string> row;
    } cases[] = {
        {"look-alikes, then the set", "ぬ", SymbolSetKind::Hiragana, every, {}, {"ぬ", "め", "の", "あ", "い", "う"}},
        {"across syllabaries in Оба", "か", SymbolSetKind::Both, every, {}, {"か", "カ", "あ", "い", "う", "え"}},
        {"one syllabary alone", "か", SymbolSetKind::Hiragana, every, {}, {"か", "あ", "い", "う", "え", "お"}},
        {"katakana alone", "カ", SymbolSetKind::Katakana, every, {}, {"カ", "ア", "イ", "ウ", "エ", "オ"}},
        {"confusions after look-alikes",
         "ぬ",
         SymbolSetKind::Hiragana,
         every,
         {"ぬ", "ね", "め", "カ", "ね"},
         {"ぬ", "め", "の", "ね", "あ", "い"}},
        {"no shared reading", "ぬ", SymbolSetKind::Both, every, {"を", "お"}, {"ぬ", "め", "の", "を", "お", "あ"}},
        {"the chosen rows", "あ", SymbolSetKind::Hiragana, kaGroup, {}, {"あ", "お", "め", "か", "き", "く"}},
        {"too few rows chosen", "や", SymbolSetKind::Hiragana, yaGroup, {}, {"や", "ゆ", "よ", "あ", "い", "う"}},
        {"mistakable readings left out",
         "を",
         SymbolSetKind::Hiragana,
         yaGroup,
         {"お"},
         {"を", "や", "ゆ", "よ", "あ", "い"}},
    };
    for (const auto& c : cases) {
        std::vector<Kana> confused;
        for (const char* text : c.confused)
            confused.push_back(kana(text));
        // With no script each fill draw takes the first candidate left and the place drawn is 0,
        // which is why every expected row starts with the asked kana and choice.right is 0.
        ScriptedRandom random;
        const GlyphChoice choice = siloma::chooseGlyphs(kana(c.asked), c.set, c.items, confused, random);
        EXPECT_EQ(texts(choice), c.row) << c.name;
        EXPECT_EQ(choice.right, 0) << c.name;
    }
}

TEST(GlyphChoice, TheRightOneStandsWhereTheRandomSourceSays)
{
    // ぬ's look-alikes are two: three fill draws, then the place.
    for (const int place : {0, 3, 5}) {
        ScriptedRandom random({0, 0, 0, place});
        const GlyphChoice choice = siloma::chooseGlyphs(kana("ぬ"), SymbolSetKind::Hiragana, {}, {}, random);
        EXPECT_EQ(choice.right, place);
        EXPECT_EQ(choice.kana[static_cast<std::size_t>(place)], kana("ぬ"));
    }
    // Of あ, い, う, … draw 1 takes い, draw 1 of what is left takes う, and draw 0 takes あ. Place 2
    // then puts ぬ after め and の, and the other five keep their order.
    ScriptedRandom random({1, 1, 0, 2});
    EXPECT_EQ(texts(siloma::chooseGlyphs(kana("ぬ"), SymbolSetKind::Hiragana, {}, {}, random)),
              (std::vector<std::string>{"め", "の", "ぬ", "い", "う", "あ"}));
}

TEST(GlyphChoice, EveryCardGetsSixDistinctGlyphsOneOfThemRight)
{
    // The fixed seed makes a failure repeatable. Every item of every set is asked once, with no
    // filter and no confusions.
    const auto random = siloma::makeFixedSeedRandom(7);
    for (const SymbolSetKind set : {SymbolSetKind::Hiragana, SymbolSetKind::Katakana, SymbolSetKind::Both}) {
        for (int item = 0; item < siloma::passLength(set); ++item) {
            const Kana asked = Kana::ofItem(set, static_cast<std::uint8_t>(item));
            const GlyphChoice choice = siloma::chooseGlyphs(asked, set, {}, {}, *random);
            const std::vector<std::string> shown = texts(choice);
            const std::set<std::string> distinct(shown.begin(), shown.end());
            EXPECT_EQ(distinct.size(), static_cast<std::size_t>(ChoiceCount)) << asked.text();
            // These two stop the test, unlike the other checks, because right indexes the array
            // just below.
            ASSERT_GE(choice.right, 0);
            ASSERT_LT(choice.right, ChoiceCount);
            EXPECT_EQ(choice.kana[static_cast<std::size_t>(choice.right)], asked);
            // The asked kana is among the six, so this also requires that a kana is not mistakable
            // for itself.
            for (const Kana k : choice.kana) {
                EXPECT_FALSE(siloma::readingMistakable(asked, k)) << asked.text() << k.text();
                // Under Both a glyph of either syllabary may be offered, so the syllabary is fixed
                // only for the single sets.
                if (set != SymbolSetKind::Both) {
                    EXPECT_EQ(k.syllabary, asked.syllabary) << asked.text() << k.text();
                }
            }
        }
    }
}

} // namespace
