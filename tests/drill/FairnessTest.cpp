// Every value must be equally likely at every position of an order. Over many
// reshuffles with a fixed seed, a chi-square statistic over the (position, value)
// counts stays below a bound; the same statistic over a biased source exceeds it.

#include "RusSyllables.h"
#include "TestSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace siloma;
using siloma::test::ScriptedSource;
using siloma::test::SeededSource;

namespace {

constexpr int Passes = 7100; // 100 expected per cell of SingleOrder, 50 of BothOrder

struct Statistics {
    double single = 0;
    double both = 0;
};

double chiSquare(const std::vector<std::vector<int>>& counts, double expected)
{
    double sum = 0;
    for (const auto& row : counts)
        for (int observed : row)
            sum += (observed - expected) * (observed - expected) / expected;
    return sum;
}

Statistics positionStatistics(RandomSource& random)
{
    ShuffledOrders orders(random);
    std::vector<std::vector<int>> single(71, std::vector<int>(71));
    std::vector<std::vector<int>> both(142, std::vector<int>(142));
    for (int pass = 0; pass < Passes; ++pass) {
        orders.Reshuffle();
        for (int pos = 0; pos < 71; ++pos)
            ++single[static_cast<std::size_t>(pos)][static_cast<std::size_t>(orders.SingleOrder().at(pos).Value)];
        for (int pos = 0; pos < 142; ++pos)
            ++both[static_cast<std::size_t>(pos)][static_cast<std::size_t>(orders.BothOrder().at(pos).Value)];
    }
    return {chiSquare(single, Passes / 71.0), chiSquare(both, Passes / 142.0)};
}

// A fair shuffle gives about the degrees of freedom, (n-1)^2, with a standard
// deviation of sqrt(2 df); six of those leave no room for chance failures.
double bound(int length)
{
    const double df = double(length - 1) * double(length - 1);
    return df + 6.0 * std::sqrt(2.0 * df);
}

} // namespace

TEST(Fairness, PositionsAreUniformWithAFairSource)
{
    SeededSource random(20240611);
    const Statistics s = positionStatistics(random);
    EXPECT_LT(s.single, bound(71));
    EXPECT_LT(s.both, bound(142));
}

// Faults the statistic must catch: draws one short of the pool, a doubled
// chance for the last value, and the modulo bias of a too-narrow generator.
struct BiasedCase {
    const char* name;
    std::function<int(std::mt19937&, int)> draw;
};

class BiasedFairnessTest : public ::testing::TestWithParam<BiasedCase> {};

TEST_P(BiasedFairnessTest, StatisticCatchesTheBias)
{
    std::mt19937 engine(20240611);
    const auto draw = GetParam().draw;
    ScriptedSource random([&engine, draw](int n) { return draw(engine, n); });
    const Statistics s = positionStatistics(random);
    EXPECT_GT(s.single, bound(71));
    EXPECT_GT(s.both, bound(142));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BiasedFairnessTest,
    ::testing::Values(
        BiasedCase{"OneShort",
                   [](std::mt19937& e, int n) { return n == 1 ? 0 : std::uniform_int_distribution<int>(0, n - 2)(e); }},
        BiasedCase{"LastTwiceAsLikely",
                   [](std::mt19937& e, int n) { return std::min(std::uniform_int_distribution<int>(0, n)(e), n - 1); }},
        BiasedCase{"ByteModulo", [](std::mt19937& e, int n) { return static_cast<int>(e() & 0xFFu) % n; }}),
    [](const ::testing::TestParamInfo<BiasedCase>& info) { return std::string(info.param.name); });
