#pragma once
// Random sources with known answers, for driving the shuffled orders in tests,
// and a display that keeps nothing, for tests that read the cycle's cards.

#include "CardCycle.h"
#include "RusSyllables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace siloma::test {

// A display that keeps nothing: the tests that use it read the cycle's cards.
class NoDisplay final : public DrillDisplay {
public:
    void SetPronText(std::string_view) override {}
    void FillSymbolArea() override {}
    void DrawListImage(GlyphListName, int) override {}
};

// Answers below(n) with pick(n) (clamped to n-1 is the caller's business) and
// records every call, so a test can check the order of reseeds and draws.
class ScriptedSource final : public RandomSource {
public:
    explicit ScriptedSource(std::function<int(int)> pick) : pick_(std::move(pick)) {}

    void reseed() override
    {
        ++reseeds;
        calls.push_back(-1);
    }
    int below(int n) override
    {
        calls.push_back(n);
        return pick_(n);
    }

    int reseeds = 0;
    std::vector<int> calls; // -1 for a reseed, else the n of a draw

private:
    std::function<int(int)> pick_;
};

inline ScriptedSource alwaysFirst()
{
    return ScriptedSource([](int) { return 0; });
}

inline ScriptedSource alwaysLast()
{
    return ScriptedSource([](int n) { return n - 1; });
}

// The first draw of every BothOrder (the only draw over 142) picks `item`;
// every other draw picks the smallest value left.
inline ScriptedSource bothStartsWith(int item)
{
    return ScriptedSource([item](int n) { return n == 2 * RowCount ? item : 0; });
}

// A fair generator with a fixed seed; reseed() leaves it alone so runs repeat.
class SeededSource final : public RandomSource {
public:
    explicit SeededSource(std::uint32_t seed) : engine_(seed) {}
    void reseed() override {}
    int below(int n) override { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

private:
    std::mt19937 engine_;
};

// A scripted source whose draws come from a SeededSource: fair and repeatable,
// with every call recorded.
inline ScriptedSource seededScript(std::uint32_t seed)
{
    auto engine = std::make_shared<SeededSource>(seed);
    return ScriptedSource([engine](int n) { return engine->below(n); });
}

inline std::vector<std::int32_t> valuesOf(const IntList& list)
{
    std::vector<std::int32_t> values;
    for (int i = 0; i < list.count(); ++i)
        values.push_back(list.at(i).Value);
    return values;
}

} // namespace siloma::test
