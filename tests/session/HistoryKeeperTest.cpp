// The history as a run keeps it: each judged answer stored the moment it is
// judged, the progress file of earlier versions taken in once, answers kept in
// memory while another program holds the log, what the learner is told, and the
// figures of "Итоги".

#include "AnswerRows.h"
#include "FakeClock.h"
#include "HistoryKeeper.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using namespace siloma;
using siloma::test::AnswerRow;
using siloma::test::answerRowsOf;
using siloma::test::FakeClock;
using siloma::test::queryOne;
using siloma::test::readBytes;
using siloma::test::TempFolder;
using siloma::test::writeBytes;

namespace {

constexpr Kana Ka{Syllabary::Hiragana, 5};  // か
constexpr Kana Ki{Syllabary::Hiragana, 6};  // き
constexpr Kana KaK{Syllabary::Katakana, 5}; // カ
constexpr Kana Ku{Syllabary::Hiragana, 7};  // く
constexpr Kana Ne{Syllabary::Hiragana, 23}; // ね

CardVerdict typed(Kana kana, bool right, std::string text)
{
    return {kana, right, false, std::move(text)};
}
CardVerdict selfGraded(Kana kana, bool right)
{
    return {kana, right, true, {}};
}

struct Rig {
    Rig() : keeper(clock, folder.file("siloma-history.sqlite"), folder.file("siloma-progress.ini")) {}
    std::string log() const { return folder.file("siloma-history.sqlite"); }
    bool logExists() const { return std::filesystem::exists(test::pathFromUtf8(log())); }

    TempFolder folder;
    FakeClock clock;
    HistoryKeeper keeper;
};

// Another program's write held open on the log, as a second Siloma in the same
// folder holds it while it stores an answer.
class HeldLog {
public:
    explicit HeldLog(const std::string& file)
    {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_busy_timeout(db_, 1000);
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot hold the log: ") + sqlite3_errmsg(db_));
    }
    ~HeldLog() { release(); }
    void release()
    {
        if (!db_)
            return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// Each answer is a row the moment it is judged: when, which kana, right or not,
// what was typed (NULL when the learner graded himself) and how long it took.
TEST(HistoryKeeper, EachAnswerIsStoredWhenJudged)
{
    Rig rig;
    rig.keeper.recordShown();
    EXPECT_FALSE(rig.logExists()) << "a card shown is not an answer";
    rig.keeper.recordAnswer(typed(Ka, false, "кс"), 2500);
    EXPECT_EQ(answerRowsOf(rig.log()), (std::vector<AnswerRow>{{1'799'150'400'000, "か", 0, "кс", 2500}}));
    rig.clock.advance(4000);
    rig.keeper.recordShown();
    rig.keeper.recordAnswer(selfGraded(KaK, true), 1200);
    rig.keeper.recordShown();
    rig.keeper.recordAnswer(selfGraded(Ki, false), -5); // a clock set back: no negative time
    EXPECT_EQ(answerRowsOf(rig.log()), (std::vector<AnswerRow>{{1'799'150'400'000, "か", 0, "кс", 2500},
                                                               {1'799'150'404'000, "カ", 1, std::nullopt, 1200},
                                                               {1'799'150'404'000, "き", 0, std::nullopt, 0}}));
    EXPECT_EQ(rig.keeper.tally(), (Tally{3, 1, 2}));
    EXPECT_EQ(queryOne(rig.log(), "PRAGMA user_version"), "1");
    EXPECT_EQ(rig.keeper.takeNotice(), "");
    rig.keeper.storePending(); // nothing left to store
}

// The old progress file's counts become the starting totals the first time the
// log is opened; the file is then renamed, never deleted, and not counted twice.
TEST(HistoryKeeper, TheOldProgressFileIsTakenInOnce)
{
    Rig rig;
    const std::string old = "siloma-progress 1\nか 12 10 2 1765843200\nカ 3 3 0 0\nend\n";
    writeBytes(rig.folder.file("siloma-progress.ini"), old);
    HistorySummary summary = rig.keeper.summary();
    EXPECT_TRUE(rig.logExists()) << "a history from before is kept in the log";
    EXPECT_FALSE(std::filesystem::exists(test::pathFromUtf8(rig.folder.file("siloma-progress.ini"))));
    EXPECT_EQ(readBytes(rig.folder.file("siloma-progress.ini.imported")), old);
    ASSERT_EQ(summary.kana.size(), 2u);
    EXPECT_EQ(summary.kana[0].kana, Ka);
    EXPECT_EQ(summary.kana[0].answers, 12u);
    EXPECT_EQ(summary.kana[0].right, 10u);
    EXPECT_EQ(summary.kana[0].missed, 2u);
    EXPECT_EQ(summary.kana[0].lastMissed, 1'765'843'200'000);
    EXPECT_EQ(summary.kana[1].kana, KaK);
    EXPECT_EQ(summary.weakest, (std::vector<Kana>{Ka})) << "missed before the log, and not answered since";

    // The same file put back by hand is not counted a second time.
    writeBytes(rig.folder.file("siloma-progress.ini"), old);
    HistoryKeeper again(rig.clock, rig.log(), rig.folder.file("siloma-progress.ini"));
    again.recordAnswer(typed(Ka, true, "ка"), 900);
    summary = again.summary();
    EXPECT_EQ(summary.kana[0].answers, 13u);
    EXPECT_EQ(summary.kana[0].right, 11u);
    EXPECT_EQ(readBytes(rig.folder.file("siloma-progress.ini.imported-2")), old);
}

TEST(HistoryKeeper, ADamagedOldProgressFileIsMovedAsideAndTold)
{
    Rig rig;
    const std::string file = rig.folder.file("siloma-progress.ini");
    writeBytes(file, "siloma-progress 1\nか 1 0 1\nend\n");
    rig.keeper.recordAnswer(typed(Ka, true, "ка"), 900);
    EXPECT_EQ(rig.keeper.takeNotice(), "Файл итогов " + file
                                           + " не прочитан: строка 2 повреждена. Он ничем не изменён и сохранён как "
                                           + file + ".damaged.");
    EXPECT_EQ(readBytes(file + ".damaged"), "siloma-progress 1\nか 1 0 1\nend\n");
    EXPECT_EQ(answerRowsOf(rig.log()).size(), 1u) << "the answers are kept all the same";
    EXPECT_EQ(rig.keeper.takeNotice(), "") << "told once";
}

// While another program writes to the log, an answer waits in memory and is
// stored with the next one, in the order given; the end stores what is left.
TEST(HistoryKeeper, ABusyLogKeepsTheAnswerForTheNextOne)
{
    Rig rig;
    rig.keeper.recordAnswer(typed(Ka, true, "ка"), 100);
    {
        HeldLog held(rig.log());
        rig.keeper.recordAnswer(typed(Ki, false, "ку"), 200);
        EXPECT_EQ(rig.keeper.pendingCount(), 1u);
        EXPECT_EQ(rig.keeper.takeNotice(), "") << "a busy log is nothing to tell";
    }
    rig.keeper.recordAnswer(typed(Ne, true, "нэ"), 300);
    EXPECT_EQ(rig.keeper.pendingCount(), 0u);
    std::vector<std::string> kana;
    for (const AnswerRow& row : answerRowsOf(rig.log()))
        kana.push_back(row.kana);
    EXPECT_EQ(kana, (std::vector<std::string>{"か", "き", "ね"}));

    HeldLog held(rig.log());
    rig.keeper.recordAnswer(typed(Ka, true, "ка"), 100);
    EXPECT_THROW(rig.keeper.storePending(), std::runtime_error) << "the end waits, then says what it could not store";
    EXPECT_EQ(rig.keeper.pendingCount(), 1u) << "and still holds it";
    held.release();
    rig.keeper.storePending();
    EXPECT_EQ(answerRowsOf(rig.log()).size(), 4u);
}

// A log of a newer version is never written: the learner is told once, the
// drill goes on, and "Итоги" says the answers are not kept.
TEST(HistoryKeeper, ALogOfANewerVersionIsLeftAndToldOnce)
{
    Rig rig;
    rig.keeper.recordAnswer(typed(Ka, true, "ка"), 100);
    sqlite3* db = nullptr;
    sqlite3_open(rig.log().c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string before = readBytes(rig.log());

    HistoryKeeper keeper(rig.clock, rig.log(), rig.folder.file("siloma-progress.ini"));
    keeper.recordAnswer(typed(Ki, true, "ки"), 100);
    EXPECT_EQ(keeper.takeNotice(), "Файл истории " + rig.log()
                                       + " записан более новой версией Силомы. Он оставлен как есть, а ответы этой "
                                         "тренировки не сохраняются.");
    keeper.recordAnswer(typed(Ki, true, "ки"), 100);
    EXPECT_EQ(keeper.takeNotice(), "");
    EXPECT_EQ(keeper.tally(), (Tally{0, 2, 0})) << "this run is still counted";
    const HistorySummary summary = keeper.summary();
    EXPECT_FALSE(summary.kept);
    EXPECT_NE(summary.notKeptReason.find("более новой версией"), std::string::npos);
    keeper.storePending();
    EXPECT_EQ(readBytes(rig.log()), before);
}

// The figures of "Итоги": the last 30 days with today last, each kana's recent
// answers (its last ten, not all time) and their typical time, and the weakest
// kana by recent accuracy.
TEST(HistoryKeeper, TheSummaryTellsDaysRecentAccuracyAndTheWeakest)
{
    Rig rig;
    const std::int64_t day = 24 * 3600 * 1000;
    rig.clock.wall -= 3 * day; // 2027-01-02
    for (int i = 0; i < 5; ++i)
        rig.keeper.recordAnswer(typed(Ki, false, "ка"), 4000); // き missed, long ago
    for (int i = 0; i < 40; ++i)
        rig.keeper.recordAnswer(typed(Ku, true, "ку"), 1000); // く right, long ago
    rig.clock.wall += 3 * day;                                // today
    for (int i = 0; i < 10; ++i)
        rig.keeper.recordAnswer(typed(Ki, true, "ки"), 1000 + 100 * i); // and right ten times since
    for (int i = 0; i < 10; ++i)
        rig.keeper.recordAnswer(typed(Ku, i % 2 == 0, "ку"), 1000); // く: half of its last ten missed
    for (int i = 0; i < 5; ++i)
        rig.keeper.recordAnswer(typed(Ka, i < 3, "ка"), 3000); // か: three of five right
    rig.keeper.recordAnswer(typed(Ne, false, "нэ"), 700);

    const HistorySummary summary = rig.keeper.summary();
    EXPECT_EQ(summary.run, (Tally{0, 58, 13}));
    ASSERT_EQ(summary.days.size(), 30u);
    EXPECT_EQ(summary.days.back(), (DaySummary{2027, 1, 5, 26, 18}));
    EXPECT_EQ(summary.days[26], (DaySummary{2027, 1, 2, 45, 40}));
    EXPECT_EQ(summary.days[27], (DaySummary{2027, 1, 3, 0, 0}));
    EXPECT_EQ(summary.days.front(), (DaySummary{2026, 12, 7, 0, 0}));

    ASSERT_EQ(summary.kana.size(), 4u);
    const KanaSummary& ki = summary.kana[1];
    EXPECT_EQ(ki.kana, Ki);
    EXPECT_EQ(ki.answers, 15u);
    EXPECT_EQ(ki.missed, 5u);
    EXPECT_EQ(ki.recentAnswers, 10u);
    EXPECT_EQ(ki.recentRight, 10u);
    EXPECT_EQ(ki.typicalMs, 1450) << "the median of 1000, 1100, ... 1900";
    EXPECT_EQ(summary.weakest, (std::vector<Kana>{Ne, Ku, Ka}))
        << "by their last ten answers: く (5 of 10) before か (3 of 5), although く was right 45 times of 50; き, "
           "right lately, is not among them";
    EXPECT_TRUE(summary.kept);
}

TEST(HistoryKeeper, ClearingForgetsTheLogAndThisRun)
{
    Rig rig;
    rig.keeper.recordShown();
    rig.keeper.recordAnswer(typed(Ka, false, "га"), 3000);
    const HistorySummary summary = rig.keeper.clear();
    EXPECT_TRUE(summary.kana.empty());
    EXPECT_EQ(summary.run, Tally{});
    EXPECT_EQ(summary.days.back().answers, 0u);
    EXPECT_TRUE(answerRowsOf(rig.log()).empty());
}

TEST(HistoryKeeper, LookingAtTheFiguresMakesNoFile)
{
    Rig rig;
    const HistorySummary summary = rig.keeper.summary();
    EXPECT_FALSE(rig.logExists());
    EXPECT_EQ(summary.days.size(), 30u);
    EXPECT_TRUE(summary.kana.empty());
    rig.keeper.storePending();
    EXPECT_FALSE(rig.logExists());
}

} // namespace
