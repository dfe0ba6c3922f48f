/*
 * Checks how the two shuffled orders, one of 71 entries for a single syllabary and one of 142 for
 * both, are drawn and read out. They share one position, and NextIndex() takes the next entry of
 * the order its factor selects. A reshuffle redraws both orders and sets the position back to 0;
 * it comes on request, or at the first call that finds the position at or past the end of the
 * order asked for. Scripted sources expose the draws and reseeds behind this, seeded ones make the
 * shuffles repeat, and the last tests try the program's own random sources.
 */
#include "RusSyllables.h"
#include "TestSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

using namespace siloma;
using siloma::test::ScriptedSource;
using siloma::test::SeededSource;
using siloma::test::valuesOf;

namespace {

// The values 0 to length - 1 in order: what an order must hold once sorted, and what it is when
// each draw takes the first value left.
std::vector<std::int32_t> ascending(int length)
{
    std::vector<std::int32_t> values(static_cast<std::size_t>(length));
    std::iota(values.begin(), values.end(), 0);
    return values;
}

// The sort works on a copy, so the order under test keeps its sequence. A value that is doubled,
// left out or out of range makes the sorted copy differ from the ascending one.
bool isPermutation(const IntList& order, int length)
{
    std::vector<std::int32_t> values = valuesOf(order);
    std::sort(values.begin(), values.end());
    return values == ascending(length);
}

} // namespace

TEST(ShuffledOrders, StartsWithTwoPermutationsAtPositionZero)
{
    SeededSource random(1);
    ShuffledOrders orders(random);
    EXPECT_EQ(orders.OrderPos(), 0);
    EXPECT_EQ(orders.SingleOrder().count(), 71);
    EXPECT_EQ(orders.BothOrder().count(), 142);
    EXPECT_TRUE(isPermutation(orders.SingleOrder(), 71));
    EXPECT_TRUE(isPermutation(orders.BothOrder(), 142));
}

TEST(ShuffledOrders, ReshuffleReseedsOnceThenDrawsOverShrinkingPools)
{
    ScriptedSource random = siloma::test::alwaysFirst();
    ShuffledOrders orders(random);
    // In the source's record -1 stands for a reseed and other numbers for the bounds of the draws.
    // One reseed serves both orders, and a draw is made even when a single value is left, which
    // gives 1 + 71 + 142 = 214 entries.
    std::vector<int> expected{-1};
    for (int n = 71; n >= 1; --n)
        expected.push_back(n);
    for (int n = 142; n >= 1; --n)
        expected.push_back(n);
    EXPECT_EQ(random.calls, expected);

    random.calls.clear();
    orders.Reshuffle();
    EXPECT_EQ(random.calls, expected);
    // Only the list of calls was emptied, so this count still includes the reseed made by the
    // constructor.
    EXPECT_EQ(random.reseeds, 2);
}

TEST(ShuffledOrders, AlwaysFirstGivesAscendingAndAlwaysLastDescendingOrders)
{
    ScriptedSource first = siloma::test::alwaysFirst();
    ShuffledOrders up(first);
    // This holds only if a drawn value is taken out and the rest keep their order. Filling the gap
    // with the last value would make 70 follow 0.
    EXPECT_EQ(valuesOf(up.SingleOrder()), ascending(71));
    EXPECT_EQ(valuesOf(up.BothOrder()), ascending(142));

    ScriptedSource last = siloma::test::alwaysLast();
    ShuffledOrders down(last);
    std::vector<std::int32_t> single = ascending(71), both = ascending(142);
    std::reverse(single.begin(), single.end());
    std::reverse(both.begin(), both.end());
    EXPECT_EQ(valuesOf(down.SingleOrder()), single);
    EXPECT_EQ(valuesOf(down.BothOrder()), both);
}

TEST(ShuffledOrders, ReshuffleAtAnyMomentRestartsThePass)
{
    SeededSource random(2);
    ShuffledOrders orders(random);
    // The counts stand for a pass just begun, one card short of the end of a single pass, a
    // finished single pass whose reshuffle is still due, and one card short of the end of a pass
    // over both. Counts above 71 use factor 2, or the pass would end on the way.
    for (int calls : {1, 70, 71, 141}) {
        for (int i = 0; i < calls; ++i)
            orders.NextIndex(calls > 71 ? 2 : 1);
        orders.Reshuffle();
        EXPECT_EQ(orders.OrderPos(), 0) << "after " << calls << " calls";
        EXPECT_TRUE(isPermutation(orders.SingleOrder(), 71));
        EXPECT_TRUE(isPermutation(orders.BothOrder(), 142));
    }
}

// Every value once a pass, read straight from the current order. The first call
// past the end of a pass (the 72nd or 143rd) reshuffles, returns the first entry
// of the new order and leaves the position at 1.
class PassTest : public ::testing::TestWithParam<int> {};

TEST_P(PassTest, EveryValueOncePerPassThenALazyReshuffle)
{
    const int factor = GetParam();
    const int length = factor * RowCount;
    SeededSource seeded(3);
    // The wrapper counts the reseeds while the draws themselves come from the seeded source.
    ScriptedSource random([&seeded](int n) { return seeded.below(n); });
    ShuffledOrders orders(random);
    // A reference to the live list, not a copy: after a reshuffle it must show the new order.
    const IntList& order = factor == 1 ? orders.SingleOrder() : orders.BothOrder();
    for (int pass = 0; pass < 3; ++pass) {
        const int reseedsBefore = random.reseeds;
        std::vector<std::int32_t> handed{orders.NextIndex(factor)};
        EXPECT_EQ(random.reseeds, reseedsBefore + (pass > 0 ? 1 : 0)) << "pass " << pass;
        EXPECT_EQ(orders.OrderPos(), 1);
        // The order is copied only after the first call of the pass, because from the second pass
        // on that call is the one that replaces it. Copied earlier, it would be the order of the
        // pass before.
        const std::vector<std::int32_t> expected = valuesOf(order);
        for (int i = 1; i < length; ++i)
            handed.push_back(orders.NextIndex(factor));
        EXPECT_EQ(handed, expected) << "pass " << pass;
        EXPECT_TRUE(isPermutation(order, length));
        // After the last card the position rests at the length, 71 or 142; it isn't wrapped to 0
        // until the next call.
        EXPECT_EQ(orders.OrderPos(), length);
        EXPECT_EQ(random.reseeds, reseedsBefore + (pass > 0 ? 1 : 0)) << "no reshuffle inside a pass";
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, PassTest, ::testing::Values(1, 2));

TEST(ShuffledOrders, FactorTwoAtPosition71GoesOnWithoutReshuffle)
{
    SeededSource seeded(4);
    ScriptedSource random([&seeded](int n) { return seeded.below(n); });
    ShuffledOrders orders(random);
    for (int i = 0; i < 71; ++i)
        orders.NextIndex(1);
    // Position 71 is the end for factor 1 but only halfway for factor 2, so the 72nd call reads
    // entry 71 of the longer order. The one reseed counted is the constructor's.
    EXPECT_EQ(orders.NextIndex(2), orders.BothOrder().at(71).Value);
    EXPECT_EQ(random.reseeds, 1);
    EXPECT_EQ(orders.OrderPos(), 72);
}

// A change of symbol set between draws: `before` calls with one factor, then
// calls with the other. Either the pass goes on in the other order from the
// shared position, or the first call reshuffles and a fresh pass starts.
struct SetChange {
    // Used as the last part of the test's name, so it must be letters, digits or underscores and
    // differ from case to case.
    const char* name;
    int factorBefore;
    int callsBefore;
    int factorAfter;
    bool reshufflesAtChange;
};

class SetChangeTest : public ::testing::TestWithParam<SetChange> {};

TEST_P(SetChangeTest, SharedPositionCarriesOver)
{
    const SetChange c = GetParam();
    SeededSource seeded(5);
    ScriptedSource random([&seeded](int n) { return seeded.below(n); });
    ShuffledOrders orders(random);
    for (int i = 0; i < c.callsBefore; ++i)
        orders.NextIndex(c.factorBefore);

    const int lengthAfter = c.factorAfter * RowCount;
    const IntList& after = c.factorAfter == 1 ? orders.SingleOrder() : orders.BothOrder();
    // Copied before any further call, so that the cards handed out can be compared with the order
    // as it stood at the change.
    const std::vector<std::int32_t> orderBefore = valuesOf(after);
    const int reseeds = random.reseeds;

    if (c.reshufflesAtChange) {
        const std::int32_t first = orders.NextIndex(c.factorAfter);
        EXPECT_EQ(random.reseeds, reseeds + 1);
        // Read after the call, so entry 0 belongs to the new order.
        EXPECT_EQ(first, after.at(0).Value);
        EXPECT_EQ(orders.OrderPos(), 1);
        return;
    }
    std::vector<std::int32_t> handed;
    // From 30 single cards to both, this hands out entries 30 to 141, which is 112 cards. From 40
    // cards of both to single it hands out entries 40 to 70, which is 31. The skipped start of the
    // new order isn't made up for.
    for (int pos = c.callsBefore; pos < lengthAfter; ++pos)
        handed.push_back(orders.NextIndex(c.factorAfter));
    EXPECT_EQ(random.reseeds, reseeds) << "the pass continues without a reshuffle";
    EXPECT_EQ(handed, std::vector<std::int32_t>(orderBefore.begin() + c.callsBefore, orderBefore.end()));
    orders.NextIndex(c.factorAfter);
    EXPECT_EQ(random.reseeds, reseeds + 1) << "the pass ends at the end of the order read";
    EXPECT_EQ(orders.OrderPos(), 1);
}

// The same position, 71, goes on in one direction and reshuffles in the other, because only the
// length of the order asked for next decides.
INSTANTIATE_TEST_SUITE_P(Cases, SetChangeTest,
                         ::testing::Values(SetChange{"SingleToBothMidPass", 1, 30, 2, false},
                                           SetChange{"SingleToBothAfterFullPass", 1, 71, 2, false},
                                           SetChange{"BothToSingleAt71", 2, 71, 1, true},
                                           SetChange{"BothToSingleLate", 2, 100, 1, true},
                                           SetChange{"BothToSingleEarly", 2, 40, 1, false},
                                           SetChange{"BothToSingleAtStart", 2, 0, 1, false}),
                         [](const ::testing::TestParamInfo<SetChange>& info) { return std::string(info.param.name); });

TEST(ClockSeededRandom, SuccessiveReshufflesGiveDifferentOrders)
{
    // Back-to-back reshuffles may fall in one clock tick; the reseed counter
    // must still make them differ.
    auto random = makeClockSeededRandom();
    ShuffledOrders orders(*random);
    std::set<std::vector<std::int32_t>> singles, boths;
    for (int i = 0; i < 5; ++i) {
        orders.Reshuffle();
        singles.insert(valuesOf(orders.SingleOrder()));
        boths.insert(valuesOf(orders.BothOrder()));
        EXPECT_TRUE(isPermutation(orders.SingleOrder(), 71));
        EXPECT_TRUE(isPermutation(orders.BothOrder(), 142));
    }
    // A set drops equal orders, so five entries mean that no two of the five reshuffles agreed.
    EXPECT_EQ(singles.size(), 5u);
    EXPECT_EQ(boths.size(), 5u);
}

TEST(ClockSeededRandom, TwoSourcesMadeTogetherDiffer)
{
    auto a = makeClockSeededRandom();
    auto b = makeClockSeededRandom();
    ShuffledOrders first(*a), second(*b);
    EXPECT_NE(valuesOf(first.BothOrder()), valuesOf(second.BothOrder()));
}

// The program's drawing, from a fixed seed so that the run repeats: every value
// below the bound comes up, and nothing else.
TEST(FixedSeedRandom, DrawsStayBelowTheBoundAndReachEveryValue)
{
    auto random = makeFixedSeedRandom(20240601);
    // With a bound of 142 each value is expected about 14 times in 2000 draws, enough to meet them
    // all. A bound of 1 leaves 0 as the only result.
    for (int n : {1, 2, 71, 142}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int r = random->below(n);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, n);
            seen.insert(r);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), n) << "every value in [0, " << n << ") comes up";
    }
}

TEST(FixedSeedRandom, OneFixedSeedGivesTheSameOrdersEveryRun)
{
    auto a = makeFixedSeedRandom(7);
    auto b = makeFixedSeedRandom(7);
    ShuffledOrders first(*a), second(*b);
    // The second round compares the orders after a reshuffle, so a reseed must not bring in
    // anything that differs between two sources of one seed.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(valuesOf(first.BothOrder()), valuesOf(second.BothOrder()));
        first.Reshuffle();
        second.Reshuffle();
    }
    EXPECT_EQ(valuesOf(first.SingleOrder()), valuesOf(second.SingleOrder()));
}
