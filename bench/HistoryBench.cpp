// Costs of the learner's history on a local file: one answer appended (committed to
// the write-ahead log), opening a history of 100,000 answers (with its quick check),
// the quick check alone, and the figures of Итоги over 100,000 answers (the days and
// each kana's counts).

#include "BenchFolder.h"
#include "HistoryDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>

namespace {

using siloma::history::Answer;
using siloma::history::HistoryDatabase;
using Folder = siloma::bench::BenchFolder;

constexpr std::int64_t Start = 1'767'225'600'000; // 2026-01-01 00:00 UTC
const std::array<const char*, 8> Kana = {"か", "き", "く", "け", "こ", "カ", "キ", "ン"};

Answer answerNumber(int i)
{
    // 100,000 answers five minutes apart: about a year.
    return Answer{Start + std::int64_t{i} * 300'000, Kana[static_cast<std::size_t>(i * 7) % Kana.size()], i % 4 != 0,
                  i % 3 == 0 ? std::optional<std::string>() : std::optional<std::string>("ka"), 300 + i % 2000};
}

// A history of 100,000 answers, made once for the benchmarks that read it.
const std::string& largeHistory()
{
    static Folder folder;
    static const std::string file = [] {
        const std::string name = folder.file("siloma-history.sqlite");
        HistoryDatabase history(name);
        history.open(true);
        std::vector<Answer> answers;
        for (int i = 0; i < 100'000; ++i)
            answers.push_back(answerNumber(i));
        history.append(answers);
        return name;
    }();
    return file;
}

void BM_AppendOneAnswer(benchmark::State& state)
{
    Folder folder;
    HistoryDatabase history(folder.file("siloma-history.sqlite"));
    history.open(true);
    int i = 0;
    for (auto _ : state) {
        const auto written = history.append({answerNumber(i++)});
        if (written.status != HistoryDatabase::Written::Status::Written)
            state.SkipWithError(written.detail.c_str());
    }
}
BENCHMARK(BM_AppendOneAnswer)->Unit(benchmark::kMicrosecond);

void BM_Open100kAnswers(benchmark::State& state)
{
    const std::string& file = largeHistory();
    for (auto _ : state) {
        HistoryDatabase history(file);
        const auto opened = history.open(false);
        if (opened.status != HistoryDatabase::Opened::Status::Ready)
            state.SkipWithError(opened.detail.c_str());
    }
}
BENCHMARK(BM_Open100kAnswers)->Unit(benchmark::kMillisecond);

void BM_QuickCheck100kAnswers(benchmark::State& state)
{
    const std::string& file = largeHistory();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
        benchmark::DoNotOptimize(sqlite3_step(check));
        sqlite3_finalize(check);
    }
    sqlite3_close_v2(db);
}
BENCHMARK(BM_QuickCheck100kAnswers)->Unit(benchmark::kMillisecond);

// Итоги's figures: the days of the last 30 (or 365) and each kana over its last 20.
void BM_DaysAndKanaCounts100kAnswers(benchmark::State& state)
{
    HistoryDatabase history(largeHistory());
    history.open(false);
    const std::int64_t now = Start + 100'000LL * 300'000;
    const int days = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.days(now, days));
        benchmark::DoNotOptimize(history.kanaCounts(20));
    }
}
BENCHMARK(BM_DaysAndKanaCounts100kAnswers)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
