#pragma once
// The learner's history as a run keeps it: every judged answer stored in the log
// (HistoryDatabase) the moment it is judged, this run's tally, and the figures
// "Итоги" shows. The log is opened when first needed, so a run that judges nothing
// and never looks at "Итоги" touches no file. The progress file of earlier versions
// is taken in the first time the log is opened: its counts become the log's
// starting totals, and it is renamed "siloma-progress.ini.imported", never deleted.

#include "Additions.h"
#include "Clock.h"
#include "FileAccess.h"
#include "HistoryDatabase.h"
#include "HistorySummary.h"
#include "Progress.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace siloma {

class HistoryKeeper {
public:
    // The progress file of earlier versions, in the current folder.
    static inline const std::string OldProgressFileName = files::nameInCurrentFolder("siloma-progress.ini");
    // How long an answer waits for another program's write before it is kept in
    // memory, to be stored with the next one; and how long the end waits.
    static constexpr int PressWaitMs = 100;
    static constexpr int EndWaitMs = 2000;
    // How many kana HistorySummary::weakest names: what "Только частые ошибки" drills.
    static constexpr std::size_t WeakestCount = 10;

    // clock must outlive the keeper. Touches no file.
    explicit HistoryKeeper(Clock& clock, std::string logFile = history::HistoryDatabase::FileName,
                           std::string oldProgressFile = OldProgressFileName);

    // A new card was shown.
    void recordShown();
    // A judged answer: counted in this run's tally and stored in the log, or, while
    // the log is busy or cannot be written, kept in memory and stored with the next
    // answer. msToAnswer: from the card's first face to the answer.
    void recordAnswer(const CardVerdict& verdict, std::int64_t msToAnswer);
    // What the learner must be told now, in Russian, and "" when nothing: said once
    // a problem (a log moved aside, a newer one, one that cannot be written), then
    // not again.
    std::string takeNotice();

    // Stores the answers still kept in memory, waiting up to EndWaitMs for another
    // program. Throws std::runtime_error, in Russian, saying how many answers could
    // not be stored and why.
    void storePending();

    // The figures for "Итоги", read from the log (opened to read when not open yet).
    HistorySummary summary();
    // "Сбросить": every answer of the log and its starting totals deleted, this
    // run's tally back to zero; the figures after it.
    HistorySummary clear();

    // The kana the learner took asked for in wrong answers (a typed reading of
    // another row, a glyph picked), from the log and this run, most often first
    // (then in the order of the table). The log is read for it once, when
    // first asked.
    std::vector<Kana> confusionsOf(Kana asked);

    const Tally& tally() const { return tally_; }
    std::size_t pendingCount() const { return pending_.size(); }
    const std::string& logFile() const { return log_.fileName(); }

private:
    // Opens the log, taking the old progress file in first. create: make the log
    // when it is missing (an answer is to be stored).
    void open(bool create);
    void storeWaiting(int waitMs);
    void tell(std::string notice);
    // Counts a wrong answer's confusions (GlyphChoice's confusedWith).
    void countConfusion(Kana asked, std::string_view typed, std::uint32_t times);

    enum class LogState {
        NotOpened, // not tried yet, or missing when only read
        Ready,     // read and written
        ReadOnly,  // read, never written: a newer version's, or a read-only file
        Unusable,  // neither
    };

    Clock& clock_;
    history::HistoryDatabase log_;
    std::string oldProgressFile_;
    LogState state_ = LogState::NotOpened;
    Tally tally_;
    std::vector<history::Answer> pending_;
    // Why this run's answers are not kept, in Russian; "" while they are.
    std::string notKeptReason_;
    bool writeFailureTold_ = false;
    std::string notice_;
    // By the asked kana's and the confused kana's items of Both, how often;
    // none until first asked for.
    std::optional<std::map<std::pair<int, int>, std::uint32_t>> confusions_;
};

} // namespace siloma
