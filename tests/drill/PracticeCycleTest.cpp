// The card cycle with the learner's additions, driven press by press with known
// random sources: typed answers, self-grading, and missed cards coming back.

#include "CardCycle.h"
#include "TestSources.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace siloma;
using siloma::test::ScriptedSource;
using siloma::test::seededScript;
using siloma::test::valuesOf;

namespace {

// Keeps what the screen shows: the reading box and the glyph drawn last.
class ScreenModel final : public DrillDisplay {
public:
    void SetPronText(std::string_view t) override { text = t; }
    // -1 stands for an empty area, because 0 is a real item's glyph.
    void FillSymbolArea() override { glyph = -1; }
    void DrawListImage(GlyphListName, int n) override { glyph = n; }

    std::string text;
    int glyph = -1;
};

// Records what the cycle's steps did, in order.
class Recorder {
public:
    void record(const CardCycle& cycle, const CycleStep& step)
    {
        if (step.verdict) {
            verdicts.push_back(*step.verdict);
            order.push_back(shown.size());
        }
        if (step.newCard)
            shown.push_back({cycle.curIndex(), *cycle.curList()});
    }

    struct Shown {
        int item;
        GlyphListName list;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    std::vector<CardVerdict> verdicts;
    std::vector<std::size_t> order; // cards shown before each verdict
};

struct Rig {
    explicit Rig(ScriptedSource source, SymbolSetKind set = SymbolSetKind::Hiragana)
        : random(std::move(source)), orders(random), cycle(screen, orders)
    {
        cycle.SelectedSet = set;
    }

    // The cycle's steps, each recorded.
    void next() { recorder.record(cycle, cycle.NextStep()); }
    void check(std::string_view typed) { recorder.record(cycle, cycle.CheckAnswer(typed)); }
    void markNotKnown() { recorder.record(cycle, cycle.MarkNotKnown()); }

    ScriptedSource random;
    ShuffledOrders orders;
    ScreenModel screen;
    CardCycle cycle;
    Recorder recorder;
};

CardVerdict typedVerdict(int item, bool right, std::string typed, SymbolSetKind set = SymbolSetKind::Hiragana)
{
    return {Kana::ofItem(set, static_cast<std::uint8_t>(item)), right, false, std::move(typed)};
}

CardVerdict selfVerdict(int item, bool right, SymbolSetKind set = SymbolSetKind::Hiragana)
{
    return {Kana::ofItem(set, static_cast<std::uint8_t>(item)), right, true, {}};
}

TEST(TypedAnswers, ANewGlyphWaitsForTheAnswerAndARightOneShowsTheReading)
{
    Rig rig(test::alwaysFirst()); // orders 0, 1, 2, ...: "а", "и", "у"
    rig.cycle.AdditionsOn.typedAnswers = true;
    rig.next();
    EXPECT_EQ(rig.screen.glyph, 0);
    EXPECT_EQ(rig.screen.text, "");
    EXPECT_TRUE(rig.cycle.awaitingAnswer());
    EXPECT_FALSE(rig.cycle.canMarkNotKnown());

    rig.check(" А ");
    EXPECT_EQ(rig.screen.text, "а");
    EXPECT_EQ(rig.screen.glyph, 0);
    EXPECT_TRUE(rig.cycle.pronShown());
    EXPECT_FALSE(rig.cycle.awaitingAnswer());
    EXPECT_FALSE(rig.cycle.canMarkNotKnown()) << "a typed answer grades itself";
    EXPECT_EQ(rig.recorder.verdicts, std::vector{typedVerdict(0, true, " А ")});

    rig.next();
    EXPECT_EQ(rig.screen.glyph, 1);
    EXPECT_EQ(rig.screen.text, "");
    EXPECT_TRUE(rig.cycle.awaitingAnswer());
    EXPECT_EQ(rig.recorder.verdicts.size(), 1u) << "a typed card gets one verdict";
}

TEST(TypedAnswers, AWrongAnswerShowsTheRightReadingAndAPressWithoutOneIsWrong)
{
    Rig rig(test::alwaysFirst());
    rig.cycle.AdditionsOn.typedAnswers = true;
    rig.next();
    rig.check("у");
    EXPECT_EQ(rig.screen.text, "а");
    rig.next();
    rig.next(); // Enter with nothing typed
    EXPECT_EQ(rig.screen.text, "и");
    EXPECT_EQ(rig.screen.glyph, 1);
    EXPECT_EQ(rig.recorder.verdicts, (std::vector{typedVerdict(0, false, "у"), typedVerdict(1, false, "")}));
}

TEST(TypedAnswers, CheckingWhenNoAnswerIsAwaitedChangesNothing)
{
    Rig rig(test::alwaysFirst());
    rig.check("а"); // Blank
    rig.next();
    rig.check("а"); // typed answers off: the plain drill
    EXPECT_EQ(rig.screen.text, "");
    EXPECT_FALSE(rig.cycle.pronShown());
    EXPECT_TRUE(rig.recorder.verdicts.empty());
}

// A choice clicked while the learner types takes effect at the next card: the
// card drawn under "Сначала символ" still waits for its answer.
TEST(TypedAnswers, AnOrderChosenWhileTheAnswerIsAwaitedTakesEffectAtTheNextCard)
{
    for (const ShowOrderKind order : {ShowOrderKind::ReadingFirst, ShowOrderKind::Together}) {
        Rig rig(test::alwaysFirst());
        rig.cycle.AdditionsOn.typedAnswers = true;
        rig.next(); // あ, awaiting its reading
        rig.cycle.ShowOrder = order;
        EXPECT_TRUE(rig.cycle.awaitingAnswer()) << static_cast<int>(order);
        rig.check("а");
        EXPECT_EQ(rig.recorder.verdicts, std::vector{typedVerdict(0, true, "а")}) << static_cast<int>(order);
        EXPECT_EQ(rig.screen.text, "а");
        rig.next(); // い under the new order
        EXPECT_FALSE(rig.cycle.awaitingAnswer()) << static_cast<int>(order);
        EXPECT_EQ(rig.screen.text, "и") << static_cast<int>(order);
        EXPECT_EQ(rig.screen.glyph, order == ShowOrderKind::Together ? 1 : -1) << static_cast<int>(order);
    }
}

TEST(TypedAnswers, OnlyUnderSymbolFirst)
{
    for (const ShowOrderKind order : {ShowOrderKind::ReadingFirst, ShowOrderKind::Together}) {
        Rig rig(test::alwaysFirst());
        rig.cycle.AdditionsOn.typedAnswers = true;
        rig.cycle.ShowOrder = order;
        for (int press = 0; press < 4; ++press) {
            rig.next();
            EXPECT_FALSE(rig.cycle.awaitingAnswer()) << static_cast<int>(order) << " press " << press;
        }
    }
}

TEST(SelfGrading, NotKnownMarksTheCompleteCardMissedAndGoingOnMarksItKnown)
{
    Rig rig(test::alwaysFirst());
    rig.next(); // glyph "а"
    EXPECT_FALSE(rig.cycle.canMarkNotKnown()) << "only once both faces are shown";
    rig.markNotKnown();
    rig.next(); // its reading
    EXPECT_TRUE(rig.cycle.canMarkNotKnown());
    rig.markNotKnown();
    EXPECT_FALSE(rig.cycle.canMarkNotKnown());
    rig.markNotKnown(); // a second mark is no second verdict
    rig.next();         // glyph "и"
    rig.next();         // its reading
    rig.next();         // going on: "и" was known
    EXPECT_EQ(rig.recorder.verdicts, (std::vector{selfVerdict(0, false), selfVerdict(1, true)}));
    EXPECT_EQ(rig.recorder.order, (std::vector<std::size_t>{1, 2})) << "each verdict before the next card is drawn";
}

TEST(SelfGrading, AHalfShownCardLeftByAChangeOfOrderGetsNoVerdict)
{
    Rig rig(test::alwaysFirst());
    rig.next(); // glyph only
    rig.cycle.ShowOrder = ShowOrderKind::ReadingFirst;
    rig.next(); // a new card's reading
    rig.next(); // its glyph
    rig.next();
    EXPECT_EQ(rig.recorder.verdicts, std::vector{selfVerdict(1, true)});
}

TEST(MissedAgain, AMissedCardComesBackAfterFourOthersUntilAnsweredRight)
{
    Rig rig(seededScript(26));
    rig.cycle.AdditionsOn.typedAnswers = true;
    rig.cycle.AdditionsOn.missedAgain = true;
    // Card 1 is answered wrong twice, then right; every other card right.
    std::vector<int> items;
    std::vector<bool> repeats;
    int wrongsLeft = 2;
    int missedItem = -1;
    for (int card = 0; card < 20; ++card) {
        rig.next();
        items.push_back(rig.screen.glyph);
        repeats.push_back(rig.cycle.curIsRepeat());
        const std::string reading(readingOf(rig.cycle.curIndex()));
        const bool miss = (card == 1 || rig.screen.glyph == missedItem) && wrongsLeft > 0;
        if (card == 1)
            missedItem = rig.screen.glyph;
        wrongsLeft -= miss ? 1 : 0;
        rig.check(miss ? "ъ" : reading.substr(0, reading.find('/')));
    }
    // Back after cards 2..5, then (missed again) after 7..10; then no more.
    for (int card = 0; card < 20; ++card)
        EXPECT_EQ(repeats[static_cast<std::size_t>(card)], card == 6 || card == 11) << card;
    EXPECT_EQ(items[6], missedItem);
    EXPECT_EQ(items[11], missedItem);
    EXPECT_EQ(rig.cycle.missedCards().waiting(), 0);
    // The others are the orders' first 18 items, in the orders' sequence.
    std::vector<int> fromOrders;
    for (std::size_t card = 0; card < items.size(); ++card)
        if (!repeats[card])
            fromOrders.push_back(items[card]);
    const std::vector<std::int32_t> order = valuesOf(rig.orders.SingleOrder());
    EXPECT_EQ(fromOrders, std::vector<int>(order.begin(), order.begin() + 18));
}

TEST(MissedAgain, SelfGradedNotKnownComesBackInBothFromTheFullList)
{
    Rig rig(test::bothStartsWith(75), SymbolSetKind::Both); // katakana "о" first, then 0, 1, 2, ...
    rig.cycle.AdditionsOn.missedAgain = true;
    rig.cycle.ShowOrder = ShowOrderKind::Together;
    rig.next();
    rig.markNotKnown();
    for (int card = 0; card < 5; ++card)
        rig.next();
    EXPECT_EQ(rig.recorder.shown.back(), (Recorder::Shown{75, GlyphListName::Full}));
    EXPECT_TRUE(rig.cycle.curIsRepeat());
    EXPECT_EQ(rig.screen.text, "о");
    EXPECT_EQ(rig.recorder.verdicts.front(), selfVerdict(75, false, SymbolSetKind::Both));
}

// A missed card keeps to the learner's choice: while its group or its set is
// not drilled it waits, and it comes back once it is drilled again.
TEST(MissedAgain, ARepeatWaitsWhileItsGroupIsNotDrilled)
{
    Rig rig(test::alwaysFirst()); // orders 0, 1, 2, ...
    rig.cycle.AdditionsOn.typedAnswers = true;
    rig.cycle.AdditionsOn.missedAgain = true;
    rig.cycle.Items = ItemFilter::ofGroups(GroupChoice::fromBits(1u << 1)); // か き く け こ
    rig.next();
    ASSERT_EQ(rig.cycle.curIndex(), 5);
    rig.check("ъ");                                                         // か missed
    rig.cycle.Items = ItemFilter::ofGroups(GroupChoice::fromBits(1u << 0)); // あ い う え お
    for (int card = 0; card < 8; ++card) {
        rig.next();
        EXPECT_FALSE(rig.cycle.curIsRepeat()) << "card " << card;
        EXPECT_LT(rig.cycle.curIndex(), 5) << "card " << card;
        rig.check(std::string(readingOf(rig.cycle.curIndex())));
    }
    EXPECT_EQ(rig.cycle.missedCards().waiting(), 1) << "か waits, never lost";
    rig.cycle.Items = ItemFilter();
    rig.next();
    EXPECT_TRUE(rig.cycle.curIsRepeat());
    EXPECT_EQ(rig.cycle.curIndex(), 5);
}

TEST(MissedAgain, ARepeatWaitsWhileItsSetIsNotDrilled)
{
    Rig rig(test::alwaysFirst());
    rig.cycle.AdditionsOn.typedAnswers = true;
    rig.cycle.AdditionsOn.missedAgain = true;
    rig.next();
    rig.check("ъ"); // あ missed
    rig.cycle.SelectedSet = SymbolSetKind::Katakana;
    for (int card = 0; card < 6; ++card) {
        rig.next();
        EXPECT_FALSE(rig.cycle.curIsRepeat()) << "card " << card;
        EXPECT_EQ(rig.cycle.curList(), GlyphListName::Katakana) << "card " << card;
        rig.check(std::string(readingOf(rig.cycle.curIndex())));
    }
    rig.cycle.SelectedSet = SymbolSetKind::Both; // holds the hiragana again
    rig.next();
    EXPECT_TRUE(rig.cycle.curIsRepeat());
    EXPECT_EQ(rig.cycle.curKana(), (Kana{Syllabary::Hiragana, 0}));
    EXPECT_EQ(rig.cycle.curList(), GlyphListName::Hiragana) << "drawn as it was missed";
}

TEST(MissedAgain, OffAMissedCardNeverComesBack)
{
    Rig rig(test::alwaysFirst());
    rig.cycle.AdditionsOn.typedAnswers = true;
    for (int card = 0; card < 10; ++card) {
        rig.next();
        EXPECT_EQ(rig.screen.glyph, card);
        EXPECT_FALSE(rig.cycle.curIsRepeat());
        rig.check("ъ");
    }
}

// Every card missed, every time: new cards still come between the repeats, so
// each pass shows all its items, in the orders' sequence, and reshuffles at its end.
class EveryCardMissed : public testing::TestWithParam<SymbolSetKind> {};

TEST_P(EveryCardMissed, PassesStillShowEveryItem)
{
    Rig rig(seededScript(7), GetParam());
    rig.cycle.AdditionsOn.missedAgain = true;
    rig.cycle.ShowOrder = ShowOrderKind::Together;
    const int length = passLength(GetParam());
    std::vector<int> fromOrders;
    bool lastWasRepeat = false;
    std::vector<std::int32_t> firstOrder;
    // A new card at least every other press: a pass takes at most twice its length.
    for (int press = 0; press < 2 * length && fromOrders.size() < static_cast<std::size_t>(length); ++press) {
        rig.next();
        if (firstOrder.empty())
            firstOrder = valuesOf(GetParam() == SymbolSetKind::Both ? rig.orders.BothOrder() : rig.orders.SingleOrder());
        const bool repeat = rig.cycle.curIsRepeat();
        EXPECT_FALSE(repeat && lastWasRepeat) << "two repeats in a row";
        lastWasRepeat = repeat;
        if (!repeat)
            fromOrders.push_back(rig.cycle.curIndex());
        rig.markNotKnown();
    }
    EXPECT_EQ(fromOrders, std::vector<int>(firstOrder.begin(), firstOrder.end()));
    EXPECT_EQ(std::set<int>(fromOrders.begin(), fromOrders.end()).size(), static_cast<std::size_t>(length));
    EXPECT_EQ(rig.orders.OrderPos(), length);
    EXPECT_EQ(rig.random.reseeds, 1) << "no reshuffle before the pass's items are all drawn";
    rig.next(); // a repeat, the last was new
    EXPECT_TRUE(rig.cycle.curIsRepeat());
    EXPECT_EQ(rig.random.reseeds, 1);
    rig.markNotKnown();
    rig.next(); // a new card: the orders reshuffle
    EXPECT_EQ(rig.random.reseeds, 2);
}

INSTANTIATE_TEST_SUITE_P(Sets, EveryCardMissed,
                         testing::Values(SymbolSetKind::Hiragana, SymbolSetKind::Katakana, SymbolSetKind::Both));

TEST(Additions, OffTheOrdersDrawExactlyAsThePlainDrillDoes)
{
    Rig plain(seededScript(3));
    Rig practised(seededScript(3));
    practised.cycle.AdditionsOn.missedAgain = true; // on, but nothing missed
    for (int press = 0; press < 300; ++press) {
        plain.cycle.NextStep();
        practised.cycle.NextStep();
        ASSERT_EQ(plain.screen.glyph, practised.screen.glyph) << press;
        ASSERT_EQ(plain.screen.text, practised.screen.text) << press;
    }
    EXPECT_EQ(plain.random.calls, practised.random.calls);
}

TEST(CycleSteps, SayWhichStepDrewANewCard)
{
    Rig rig(test::alwaysFirst(), SymbolSetKind::Katakana);
    rig.next();
    rig.next(); // a reveal is no new card
    rig.next();
    EXPECT_EQ(rig.recorder.shown,
              (std::vector<Recorder::Shown>{{0, GlyphListName::Katakana}, {1, GlyphListName::Katakana}}));
}

} // namespace
