// Costs of the drill engine: handing out an item, one press of "Дальше!" and a
// reshuffle of both orders, with the program's own clock-seeded source.

#include "CardCycle.h"
#include "RusSyllables.h"

#include <benchmark/benchmark.h>

namespace {

using namespace siloma;

// A display that does nothing, so the figures are the cycle's own.
class NullDisplay final : public DrillDisplay {
public:
    void SetPronText(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void FillSymbolArea() override {}
    void DrawListImage(GlyphListName list, int n) override
    {
        benchmark::DoNotOptimize(list);
        benchmark::DoNotOptimize(n);
    }
};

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

} // namespace

BENCHMARK_MAIN();
