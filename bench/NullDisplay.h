#pragma once
// A card cycle's display that draws nothing, so that a benchmark's figures are
// the cycle's and the session's own; what it is given is kept from the optimizer.

#include "CardCycle.h"

#include <benchmark/benchmark.h>

#include <string_view>

namespace siloma::bench {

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

} // namespace siloma::bench
