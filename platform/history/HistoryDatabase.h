#pragma once
// The learner's history: a log of judged answers in an SQLite database, the file
// siloma-history.sqlite beside siloma.ini. One row an answer, committed when the
// answer is judged, so that a kill or a crash loses none already stored and a
// power cut loses at most those of the last two seconds. Two programs drilling in
// one folder both write to it, each waiting briefly for the other. Plain C++, no
// Qt. Paths are in the system's encoding (UTF-8 on Windows). Nothing here throws:
// results say what happened.
//
// The schema (PRAGMA user_version 1, PRAGMA application_id ApplicationId):
//   answers(at INTEGER NOT NULL,     -- milliseconds since 1970-01-01 UTC
//           kana TEXT NOT NULL,      -- the kana as text: "か", "カ"
//           right INTEGER NOT NULL,  -- 1 right, 0 missed
//           typed TEXT,              -- what was typed; NULL when self-graded
//           ms INTEGER NOT NULL)     -- from the card's first face to the answer
//   starting_totals(kana TEXT PRIMARY KEY, shown INTEGER NOT NULL,
//           right INTEGER NOT NULL, missed INTEGER NOT NULL,
//           last_missed INTEGER NOT NULL)  -- ms since 1970 UTC, 0: never
//                                          -- (the progress file taken in once)

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace siloma::history {

// One judged answer.
struct Answer {
    std::int64_t at = 0; // ms since 1970-01-01 UTC
    std::string kana;    // UTF-8
    bool right = false;
    std::optional<std::string> typed; // nullopt: the learner graded himself
    std::int64_t ms = 0;
    bool operator==(const Answer&) const = default;
};

// A kana's counts from before the log: the old progress file's.
struct StartingTotal {
    std::string kana;
    std::uint32_t shown = 0;
    std::uint32_t right = 0;
    std::uint32_t missed = 0;
    std::int64_t lastMissed = 0; // ms since 1970 UTC; 0: never missed
    bool operator==(const StartingTotal&) const = default;
};

// A wrong answer as typed (or a glyph picked), with how often the log has it.
struct MissedTyped {
    std::string kana;  // the kana asked, UTF-8
    std::string typed; // what was typed or picked, never empty
    std::uint32_t count = 0;
    bool operator==(const MissedTyped&) const = default;
};

// One local calendar day's answers.
struct DayCount {
    int year = 0, month = 0, day = 0; // the local date
    std::uint32_t answers = 0;
    std::uint32_t right = 0;
    bool operator==(const DayCount&) const = default;
};

// One kana's figures from the log (starting totals not included).
struct KanaCount {
    std::string kana;
    std::uint32_t answers = 0; // all time
    std::uint32_t right = 0;
    std::int64_t lastMissed = 0; // ms; 0: never missed in the log
    // Its last `recent` answers (fewer when it has fewer): how many, how many right.
    std::uint32_t recentAnswers = 0;
    std::uint32_t recentRight = 0;
    // The median of ms over those recent answers: the middle one in order of ms, or
    // for an even number the mean of the middle two, rounded down.
    std::int64_t typicalMs = 0;
    bool operator==(const KanaCount&) const = default;
};

class HistoryDatabase {
public:
    static constexpr int SchemaVersion = 1;
    static constexpr std::int32_t ApplicationId = 0x53494C4D; // "SILM"

    // The database's file, in the current folder, named as the system names it.
    static const std::string FileName;

    // While open for writing with the write-ahead log, the object runs a thread of its
    // own that syncs the log (a process that forks should have none open).
    explicit HistoryDatabase(std::string fileName = FileName); // touches no file
    ~HistoryDatabase();                                        // closes, after a last sync
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    struct Opened {
        enum class Status {
            Ready,      // read and written from now on
            Missing,    // no file, and create was false: nothing made, nothing to read
            MovedAside, // not this program's database, or damaged: renamed to aside, a new one started
            Newer,      // a newer version's: left untouched; readable when readable, never written
            ReadOnly,   // cannot be written (read-only file or folder): read only
            Failed,     // cannot be opened at all (and could not be moved aside)
        };
        Status status = Status::Failed;
        std::string aside;   // MovedAside: the name it now has
        std::string detail;  // what the system or SQLite said, for the learner's message
        std::string journal; // the journal mode in use: "wal", or the fallback's name
                             // ("delete", "truncate", "persist"); "" when not written
    };
    // Opens the file, making it (with its schema) when missing and create is true.
    // Checks that it is this program's (application_id, schema) and whole (a quick
    // integrity check); migrates an older schema in one transaction. Prefers the
    // write-ahead log; falls back to a rollback journal where the file system cannot
    // give it shared memory or the log (FUSE, network file systems). Called again
    // after Missing, it may be given create = true.
    Opened open(bool create);
    bool ready() const; // open() gave Ready

    struct Written {
        enum class Status { Written, Busy, Failed };
        Status status = Status::Failed;
        std::string detail; // Failed: why (a full disk, a read-only file, ...)
    };
    // Appends the answers, in order, in one transaction, committed before it
    // returns. Waits at most busyWaitMs for another program's write; then Busy,
    // with nothing written. Only when ready().
    Written append(const std::vector<Answer>& answers, int busyWaitMs = 100);

    // Puts the starting totals in, in one transaction, when the table is empty;
    // false when that failed.
    bool importStartingTotals(const std::vector<StartingTotal>& totals);

    // The figures, read from the file (ready(), Newer or ReadOnly; empty otherwise).
    // The count local days ending with the day of nowMs, oldest first, every day
    // there (zero counts included).
    std::vector<DayCount> days(std::int64_t nowMs, int count) const;
    // Each kana with an answer in the log, in the order of their UTF-8 bytes; recent:
    // how many last answers (by at) count as recent.
    std::vector<KanaCount> kanaCounts(int recent) const;
    std::vector<StartingTotal> startingTotals() const;
    // Every wrong answer with a typed text (self-graded and empty ones left
    // out), grouped by kana and text, in the order of their UTF-8 bytes.
    std::vector<MissedTyped> missedTyped() const;
    std::uint64_t answerCount() const;

    // Deletes every answer and the starting totals, in one transaction.
    bool clear();

    const std::string& fileName() const { return fileName_; }

    // How many times the write-ahead log has been synced since open(): for the
    // tests of what a power cut may lose. Stays 0 with a rollback journal, whose
    // commits are synced as they are made.
    std::uint64_t logSyncs() const;

private:
    struct Connection;
    std::string fileName_;
    std::unique_ptr<Connection> connection_;
};

} // namespace siloma::history
