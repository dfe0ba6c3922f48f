// Costs of the drill engine: handing out an item, one press of "Дальше!" and a
// reshuffle of both orders, with the program's own clock-seeded source.

#include "CardCycle.h"
#include "GroupChoice.h"
#include "NullDisplay.h"
#include "Progress.h"
#include "RusSyllables.h"

#include <benchmark/benchmark.h>

namespace {

using namespace siloma;
using siloma::bench::NullDisplay;

// Amortized over passes: every 71st or 142nd call includes a reshuffle.
void BM_NextIndex(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(0));
    auto random = makeClockSeededRandom();
    ShuffledOrders orders(*random);
    for (auto _ : state)
        benchmark::DoNotOptimize(orders.NextIndex(factor));
}
BENCHMARK(BM_NextIndex)->Arg(1)->Arg(2);

void BM_NextStep(benchmark::State& state)
{
    auto random = makeClockSeededRandom();
    ShuffledOrders orders(*random);
    NullDisplay display;
    CardCycle cycle(display, orders);
    cycle.SelectedSet = SymbolSetKind::Both;
    cycle.ShowOrder = static_cast<ShowOrderKind>(state.range(0));
    for (auto _ : state) {
        cycle.NextStep();
        benchmark::DoNotOptimize(cycle.curIndex());
    }
}
BENCHMARK(BM_NextStep)->ArgName("order")->Arg(0)->Arg(1)->Arg(2);

void BM_Reshuffle(benchmark::State& state)
{
    auto random = makeClockSeededRandom();
    ShuffledOrders orders(*random);
    for (auto _ : state) {
        orders.Reshuffle();
        benchmark::DoNotOptimize(orders.BothOrder().count());
    }
}
BENCHMARK(BM_Reshuffle);

// A press that draws a card from chosen rows, each a new card (Together). The
// fewest items chosen cost the most: a card then skips most of a pass and every
// few cards includes a reshuffle. Arguments: the set, the rows' bits.
void BM_NextStepChosenRows(benchmark::State& state)
{
    auto random = makeClockSeededRandom();
    ShuffledOrders orders(*random);
    NullDisplay display;
    CardCycle cycle(display, orders);
    cycle.SelectedSet = static_cast<SymbolSetKind>(state.range(0));
    cycle.ShowOrder = ShowOrderKind::Together;
    cycle.Items = ItemFilter::ofGroups(GroupChoice::fromBits(static_cast<std::uint32_t>(state.range(1))));
    for (auto _ : state) {
        cycle.NextStep();
        benchmark::DoNotOptimize(cycle.curIndex());
    }
}
BENCHMARK(BM_NextStepChosenRows)
    ->ArgNames({"set", "rows"})
    ->Args({2, 0x7FFF})  // every row: today's drill
    ->Args({2, 1 << 7})  // や only: 6 of 142 items
    ->Args({0, 1 << 9})  // わ–ん only, hiragana: 3 of 71
    ->Args({1, 0x03FF}); // the basic rows, katakana

// The same with yōon rows chosen (きゃ bit 0 ... ぴゃ bit 10): the orders then hold
// the whole item space, 104 or 208 items. Arguments: the set, the rows' bits,
// the yōon rows' bits.
void BM_NextStepYoonRows(benchmark::State& state)
{
    auto random = makeClockSeededRandom();
    ShuffledOrders orders(*random);
    NullDisplay display;
    CardCycle cycle(display, orders);
    cycle.SelectedSet = static_cast<SymbolSetKind>(state.range(0));
    cycle.ShowOrder = ShowOrderKind::Together;
    cycle.Items = ItemFilter::ofGroups(GroupChoice::fromBits(static_cast<std::uint32_t>(state.range(1)),
                                                             static_cast<std::uint32_t>(state.range(2))));
    for (auto _ : state) {
        cycle.NextStep();
        benchmark::DoNotOptimize(cycle.curIndex());
    }
}
BENCHMARK(BM_NextStepYoonRows)
    ->ArgNames({"set", "rows", "yoon"})
    ->Args({2, 0x7FFF, 0x7FF}) // everything: 208 items
    ->Args({2, 0, 0x7FF})      // the yōon alone: 66 of 208
    ->Args({0, 0, 1});         // きゃ きゅ きょ, hiragana: 3 of 104

// A year of progress: 100,000 answers spread over all 142 items.
Progress yearOfProgress()
{
    Progress progress;
    auto random = makeFixedSeedRandom(2026);
    for (int answer = 0; answer < 100000; ++answer) {
        const int item = random->below(Progress::ItemCount);
        progress.recordShown(item);
        progress.recordVerdict(item, random->below(4) != 0, 1765843200 + answer);
    }
    return progress;
}

// What start-up adds with such a history: reading its text.
void BM_ProgressRead(benchmark::State& state)
{
    const std::string text = yearOfProgress().toText();
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["object_bytes"] = static_cast<double>(sizeof(Progress));
    for (auto _ : state) {
        ProgressRead read = Progress::fromText(text);
        benchmark::DoNotOptimize(read.progress);
    }
}
BENCHMARK(BM_ProgressRead);

void BM_ProgressWrite(benchmark::State& state)
{
    const Progress progress = yearOfProgress();
    for (auto _ : state) {
        std::string text = progress.toText();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ProgressWrite);

} // namespace

BENCHMARK_MAIN();
