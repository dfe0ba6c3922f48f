/*
 * Turns running counts into the HistorySummary that the totals window displays. The days come
 * first, with today's entry filled from the run's tally, then the kana that have answers, then the
 * weakest list. Figures that the counts cannot give, such as typicalMs, stay as HistorySummary
 * makes them.
 */
#include "ProgressSummary.h"

#include "PracticeSession.h"

#include <limits>

namespace siloma {

namespace {

// The counts stop at their largest value, and so does their sum.
std::uint32_t sum(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    // Tested before adding, since unsigned addition would wrap: with a at most and b at 1, a >
    // most - 1 gives most, not 0.
    return a > most - b ? most : a + b;
}

} // namespace

HistorySummary summaryOfProgress(const Progress& progress, QDate today)
{
    HistorySummary summary;
    summary.run = progress.tally();
    for (int back = HistorySummary::DayCount - 1; back >= 0; --back) {
        const QDate date = today.addDays(-back);
        summary.days.push_back(DaySummary{date.year(), date.month(), date.day(), 0, 0});
    }
    // The loop ended at back = 0, so the last entry is today.
    DaySummary& last = summary.days.back();
    last.answers = sum(summary.run.right, summary.run.missed);
    last.right = summary.run.right;
    for (int item = 0; item < Progress::ItemCount; ++item) {
        const ItemCounts& counts = progress.counts(item);
        const std::uint32_t answers = sum(counts.right, counts.missed);
        if (answers == 0)
            continue;
        KanaSummary kana;
        kana.kana = Kana::ofItem(SymbolSetKind::Both, static_cast<std::uint8_t>(item));
        kana.answers = answers;
        kana.right = counts.right;
        kana.missed = counts.missed;
        // Seconds become the milliseconds that dateText() takes; the limit is tested before
        // multiplying because signed overflow is undefined. Zero stays 0, which weakestLine()
        // reads as no date.
        kana.lastMissed = counts.lastMissed > std::numeric_limits<std::int64_t>::max() / 1000
                              ? std::numeric_limits<std::int64_t>::max()
                              : counts.lastMissed * 1000;
        kana.recentAnswers = answers;
        kana.recentRight = counts.right;
        summary.kana.push_back(kana);
    }
    for (const int item : progress.mostMissed(PracticeSession::MostMissedCount))
        summary.weakest.push_back(Kana::ofItem(SymbolSetKind::Both, static_cast<std::uint8_t>(item)));
    return summary;
}

} // namespace siloma
