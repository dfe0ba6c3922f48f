#pragma once
// What "Итоги" shows of the learner's history, worked out by the session from
// the log of answers: this run's figures, the last days, and each kana's recent
// accuracy and typical answer time. Plain data, no Qt.

#include "Progress.h"
#include "RusSyllables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace siloma {

// One local calendar day.
struct DaySummary {
    int year = 0, month = 0, day = 0;
    std::uint32_t answers = 0;
    std::uint32_t right = 0;
    bool operator==(const DaySummary&) const = default;
};

// One kana's figures: all time (the log and the progress taken in from before
// it), and recent (its last RecentAnswers answers in the log).
struct KanaSummary {
    Kana kana;
    std::uint32_t answers = 0;
    std::uint32_t right = 0;
    std::uint32_t missed = 0;
    std::int64_t lastMissed = 0; // ms since 1970 UTC; 0: never missed
    std::uint32_t recentAnswers = 0;
    std::uint32_t recentRight = 0;
    std::optional<std::int64_t> typicalMs; // the median answer time of the recent answers
    bool operator==(const KanaSummary&) const = default;
};

struct HistorySummary {
    static constexpr int DayCount = 30;
    static constexpr int RecentAnswers = 10;

    // This run: cards shown, answers right, answers missed.
    Tally run;
    // The last DayCount local days, oldest first, today last, days without answers
    // included.
    std::vector<DaySummary> days;
    // Every kana with at least one answer, in the order of Kana::bothItem() (the
    // yōon after the seed's kana).
    std::vector<KanaSummary> kana;
    // The weakest kana by recent accuracy, weakest first, at most
    // PracticeSession::MostMissedCount: what "Только частые ошибки" drills.
    std::vector<Kana> weakest;
    // Whether this run's answers are being kept; when not, why, in Russian.
    bool kept = true;
    std::string notKeptReason;
    bool operator==(const HistorySummary&) const = default;
};

} // namespace siloma
