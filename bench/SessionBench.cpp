// Costs of the learner's history as the session keeps it: a press that judges a
// typed answer and stores it in the log, against the same press with nothing
// stored; and the figures of "Итоги" worked out from a year of answers. The log
// lies in a fresh folder under the system's temporary folder (TMPDIR picks
// another file system).

#include "BenchFolder.h"
#include "CardCycle.h"
#include "HistoryDatabase.h"
#include "NullDisplay.h"
#include "PracticeSession.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace siloma;
using Folder = siloma::bench::BenchFolder;
using siloma::bench::NullDisplay;

// Two presses a card, "Сначала символ", set "Оба", typed answers and missed cards
// again on: the glyph that waits for its answer, and the check of the answer
// (every third one wrong), which stores it in the log. With store 0 the log lies
// in a folder that is not there: the same presses, the answer judged and counted,
// nothing stored.
void BM_PressJudgingAnAnswer(benchmark::State& state)
{
    const bool store = state.range(0) == 1;
    Folder folder;
    auto random = makeClockSeededRandom();
    ShuffledOrders orders(*random);
    NullDisplay display;
    PracticeSession session(display, orders, folder.file("siloma.ini"),
                            folder.file(store ? "siloma-history.sqlite" : "missing/siloma-history.sqlite"),
                            folder.file("siloma-progress.ini"));
    session.start();
    session.chooseSet(SymbolSetKind::Both);
    session.changeAdditions({true, true});
    int card = 0;
    for (auto _ : state) {
        const std::string typed = session.awaitingAnswer() && ++card % 3 != 0 ? session.cycle().curPron() : "ъ";
        benchmark::DoNotOptimize(session.press(typed));
    }
    // Half the presses judge an answer.
    const std::uint64_t judged = session.tally().right + session.tally().missed;
    state.counters["answers"] = benchmark::Counter(static_cast<double>(judged), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PressJudgingAnAnswer)
    ->ArgName("store")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// "Итоги" with a year of practice: 100,000 answers over 365 days and all 142
// kana, the figures worked out from the log as the window asks for them.
void BM_SummaryOfAYear(benchmark::State& state)
{
    Folder folder;
    const std::string log = folder.file("siloma-history.sqlite");
    {
        history::HistoryDatabase database(log);
        database.open(true);
        std::vector<history::Answer> day;
        const std::int64_t now = 1'799'150'400'000;
        for (int i = 0; i < 100'000; ++i) {
            const Kana kana = Kana::ofItem(SymbolSetKind::Both, static_cast<std::uint8_t>(i * 37 % BothItemCount));
            day.push_back({now - std::int64_t(365 - i * 365 / 100'000) * 86'400'000, kana.text(), i % 5 != 0,
                           kana.reading().data(), 800 + i % 2000});
            if (day.size() == 1000) {
                database.append(day);
                day.clear();
            }
        }
    }
    for (auto _ : state) {
        HistoryKeeper keeper(systemClock(), log, folder.file("siloma-progress.ini"));
        benchmark::DoNotOptimize(keeper.summary());
    }
}
BENCHMARK(BM_SummaryOfAYear)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
