// The history's file as a learner's SQLite tool sees it, and the figures read from
// it: the schema as documented, answers read back as written, nothing made without
// create, the days and each kana's counts as the rules count them.

#include "HistoryDatabase.h"
#include "HistoryTestFiles.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace siloma::test {
namespace {

using history::Answer;
using history::HistoryDatabase;
using Status = HistoryDatabase::Opened::Status;

Answer answer(std::int64_t at, const char* kana, bool right, std::int64_t ms,
              std::optional<std::string> typed = std::nullopt)
{
    return Answer{at, kana, right, std::move(typed), ms};
}

TEST(HistoryDatabase, IsTheFileBesideTheSettingsNamedAsTheSystemNamesIt)
{
#ifdef _WIN32
    EXPECT_EQ(HistoryDatabase::FileName, ".\\siloma-history.sqlite");
#else
    EXPECT_EQ(HistoryDatabase::FileName, "./siloma-history.sqlite");
#endif
    EXPECT_EQ(HistoryDatabase().fileName(), HistoryDatabase::FileName);

    // Opened by that name, in the current folder, and moved aside there.
    TempFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(pathFromUtf8(folder.path()));
    std::string aside;
    {
        writeBytes("siloma-history.sqlite", "не база данных\n");
        HistoryDatabase history;
        const auto opened = history.open(false);
        EXPECT_EQ(opened.status, Status::MovedAside);
        aside = opened.aside;
        EXPECT_EQ(history.append({answer(1, "か", true, 1)}).status, HistoryDatabase::Written::Status::Written);
    }
    std::filesystem::current_path(previous);
    EXPECT_EQ(aside, HistoryDatabase::FileName + ".damaged");
    EXPECT_EQ(entriesOf(folder.path()), "siloma-history.sqlite siloma-history.sqlite.damaged");
    EXPECT_EQ(answersIn(folder.file("siloma-history.sqlite")).size(), 1u);
}

TEST(HistoryDatabase, MadeWithTheDocumentedSchema)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-history.sqlite");
    {
        HistoryDatabase history(file);
        const auto opened = history.open(true);
        ASSERT_EQ(opened.status, Status::Ready) << opened.detail;
        EXPECT_EQ(opened.journal, "wal");
        EXPECT_TRUE(history.ready());
    }
    EXPECT_EQ(valueIn(file, "PRAGMA user_version"), "1");
    EXPECT_EQ(valueIn(file, "PRAGMA application_id"), "1397312589"); // "SILM"
    EXPECT_EQ(valueIn(file, "PRAGMA journal_mode"), "wal");
    const std::string columns = "SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || pk, ' ') "
                                "FROM pragma_table_info('";
    EXPECT_EQ(valueIn(file, columns + "answers')"),
              "at:INTEGER:1:0 kana:TEXT:1:0 right:INTEGER:1:0 typed:TEXT:0:0 ms:INTEGER:1:0");
    EXPECT_EQ(valueIn(file, columns + "starting_totals')"),
              "kana:TEXT:0:1 shown:INTEGER:1:0 right:INTEGER:1:0 missed:INTEGER:1:0 last_missed:INTEGER:1:0");
    EXPECT_EQ(valueIn(file, "SELECT group_concat(name, ' ') FROM sqlite_schema WHERE type = 'table'"),
              "answers starting_totals");
}

TEST(HistoryDatabase, AnswersReadBackAsWrittenAfterReopening)
{
    TempFolder folder("siloma-история-履歴"); // a path beyond ASCII, in UTF-8 on every system
    const std::string file = folder.file("siloma-history.sqlite");
    const std::vector<Answer> first = {answer(1'700'000'000'123, "か", true, 812, "ka"),
                                       answer(1'700'000'001'000, "ヴ", false, 2'500),   // self-graded: NULL
                                       answer(1'700'000'002'000, "ゐ", false, 90, "")}; // typed nothing
    const std::vector<Answer> second = {answer(1'700'000'003'000, "ん", true, 1, "н")};
    {
        HistoryDatabase history(file);
        ASSERT_EQ(history.open(true).status, Status::Ready);
        EXPECT_EQ(history.append(first).status, HistoryDatabase::Written::Status::Written);
        EXPECT_EQ(history.answerCount(), 3u);
    }
    {
        HistoryDatabase history(file);
        ASSERT_EQ(history.open(false).status, Status::Ready);
        EXPECT_EQ(history.answerCount(), 3u);
        EXPECT_EQ(history.append(second).status, HistoryDatabase::Written::Status::Written);
        EXPECT_EQ(history.append({}).status, HistoryDatabase::Written::Status::Written);
    }
    std::vector<Answer> all = first;
    all.push_back(second[0]);
    EXPECT_EQ(answersIn(file), all);
    EXPECT_EQ(valueIn(file, "SELECT count(*) FROM answers WHERE typed IS NULL"), "1");
    EXPECT_EQ(valueIn(file, "SELECT hex(kana) FROM answers WHERE rowid = 2"), "E383B4"); // ヴ in UTF-8
}

TEST(HistoryDatabase, MissingFileWithoutCreateMakesNothing)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-history.sqlite");
    HistoryDatabase history(file);
    EXPECT_EQ(history.open(false).status, Status::Missing);
    EXPECT_FALSE(history.ready());
    EXPECT_EQ(history.append({answer(1, "か", true, 1)}).status, HistoryDatabase::Written::Status::Failed);
    EXPECT_EQ(history.answerCount(), 0u);
    EXPECT_TRUE(history.kanaCounts(10).empty());
    EXPECT_EQ(entriesOf(folder.path()), "");
    EXPECT_EQ(history.open(true).status, Status::Ready);
    EXPECT_EQ(entriesOf(folder.path()), "siloma-history.sqlite siloma-history.sqlite-shm siloma-history.sqlite-wal");
}

TEST(HistoryDatabase, StartingTotalsTakenInOnceAndClearedWithTheAnswers)
{
    TempFolder folder;
    HistoryDatabase history(folder.file("h.sqlite"));
    ASSERT_EQ(history.open(true).status, Status::Ready);
    const std::vector<history::StartingTotal> totals = {{"か", 10, 7, 3, 1'650'000'000'000}, {"ン", 2, 2, 0, 0}};
    EXPECT_TRUE(history.importStartingTotals(totals));
    EXPECT_TRUE(history.importStartingTotals({{"か", 99, 99, 0, 0}})); // already there: left as it is
    // Ordered by the kana's UTF-8 bytes: か (E3 81 8B) before ン (E3 83 B3).
    EXPECT_EQ(history.startingTotals(), totals);
    ASSERT_EQ(history.append({answer(5, "か", true, 1)}).status, HistoryDatabase::Written::Status::Written);
    EXPECT_TRUE(history.clear());
    EXPECT_EQ(history.answerCount(), 0u);
    EXPECT_TRUE(history.startingTotals().empty());
    EXPECT_TRUE(history.kanaCounts(5).empty());
}

TEST(HistoryDatabase, EachKanaCountedAllTimeAndOverItsLastAnswers)
{
    TempFolder folder;
    HistoryDatabase history(folder.file("h.sqlite"));
    ASSERT_EQ(history.open(true).status, Status::Ready);
    // Appended out of time order: "recent" goes by at, not by when it was written.
    ASSERT_EQ(history
                  .append({answer(1000, "か", false, 900), answer(5000, "か", true, 300),
                           answer(2000, "か", false, 700), answer(4000, "か", true, 100), answer(3000, "か", true, 500),
                           answer(1500, "ん", true, 40), answer(2500, "ん", true, 60), answer(9000, "ゐ", false, 7)})
                  .status,
              HistoryDatabase::Written::Status::Written);
    const auto counts = history.kanaCounts(3);
    ASSERT_EQ(counts.size(), 3u);
    // か: all 5, 3 right, last missed at 2000; last three (5000, 4000, 3000) all
    // right, ms 300, 100, 500: median 300.
    EXPECT_EQ(counts[0], (history::KanaCount{"か", 5, 3, 2000, 3, 3, 300}));
    // In the order of the kana's UTF-8 bytes: ゐ (E3 82 90) before ん (E3 82 93).
    EXPECT_EQ(counts[1], (history::KanaCount{"ゐ", 1, 0, 9000, 1, 0, 7}));
    // ん: two answers, fewer than three: both recent, median of 40 and 60 is 50.
    EXPECT_EQ(counts[2], (history::KanaCount{"ん", 2, 2, 0, 2, 2, 50}));
    // Four recent: 5000..2000, ms 300 100 500 700: the middle two 300 and 500 give 400.
    EXPECT_EQ(history.kanaCounts(4)[0], (history::KanaCount{"か", 5, 3, 2000, 4, 3, 400}));
}

#ifdef _WIN32
// Elsewhere the tests of HistoryRefusalsTest.cpp run as another user; here the file's
// read-only attribute is what a learner meets.
TEST(HistoryDatabase, AFileWithTheReadOnlyAttributeIsOnlyRead)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-history.sqlite");
    {
        HistoryDatabase history(file);
        ASSERT_EQ(history.open(true).status, Status::Ready);
        ASSERT_EQ(history.append({answer(1000, "か", true, 5)}).status, HistoryDatabase::Written::Status::Written);
    }
    const std::string before = readBytes(file);
    std::filesystem::permissions(pathFromUtf8(file), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    {
        HistoryDatabase history(file);
        EXPECT_EQ(history.open(true).status, Status::ReadOnly);
        EXPECT_EQ(history.answerCount(), 1u);
        EXPECT_EQ(history.append({answer(2000, "か", true, 5)}).status, HistoryDatabase::Written::Status::Failed);
    }
    EXPECT_TRUE(readBytes(file) == before) << "the file changed";
}
#endif

#ifndef _WIN32
// The local calendar days of a zone with summer time, around its change on
// 2026-03-29 (02:00 CET becomes 03:00 CEST).
TEST(HistoryDatabase, DaysAreLocalCalendarDaysWithEmptyOnesIncluded)
{
    const char* before = std::getenv("TZ");
    const std::string saved = before == nullptr ? "" : before;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    TempFolder folder;
    HistoryDatabase history(folder.file("h.sqlite"));
    ASSERT_EQ(history.open(true).status, Status::Ready);
    ASSERT_EQ(history
                  .append({answer(1'774'526'400'000, "か", true, 1),   // 2026-03-26 13:00 CET: before the days
                           answer(1'774'737'000'000, "か", true, 1),   // 03-28 23:30 CET
                           answer(1'774'740'600'000, "か", false, 1),  // 03-29 00:30 CET
                           answer(1'774'821'540'000, "か", true, 1),   // 03-29 23:59 CEST
                           answer(1'774'821'660'000, "か", true, 1),   // 03-30 00:01 CEST
                           answer(1'774'822'800'000, "か", false, 1)}) // 03-30 00:20 CEST
                  .status,
              HistoryDatabase::Written::Status::Written);
    // 2026-03-30 00:30 CEST, still 03-29 in UTC.
    const std::int64_t now = 1'774'823'400'000;
    const std::vector<history::DayCount> expected = {
        {2026, 3, 27, 0, 0}, {2026, 3, 28, 1, 1}, {2026, 3, 29, 2, 1}, {2026, 3, 30, 2, 1}};
    EXPECT_EQ(history.days(now, 4), expected);
    EXPECT_EQ(history.days(now, 1), (std::vector<history::DayCount>{{2026, 3, 30, 2, 1}}));
    EXPECT_TRUE(history.days(now, 0).empty());
    if (before == nullptr)
        unsetenv("TZ");
    else
        setenv("TZ", saved.c_str(), 1);
    tzset();
}
#endif

} // namespace
} // namespace siloma::test
