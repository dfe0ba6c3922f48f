// The history as processes meet it: a writer killed anywhere loses no answer it
// reported committed, two programs appending at once lose none, and a program that
// holds a write makes the other's append Busy with nothing written.

#include "ChildRun.h"
#include "HistoryDatabase.h"
#include "HistoryTestFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace siloma::test {
namespace {

using history::Answer;
using history::HistoryDatabase;
using Status = HistoryDatabase::Opened::Status;
using Written = HistoryDatabase::Written::Status;

// A child that opens the history and appends numbered answers one at a time, from
// the next number after those in the file, writing each number to the pipe once its
// append returned Written.
pid_t startWriter(const std::string& file, int report)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    int code = 0;
    {
        HistoryDatabase history(file);
        if (history.open(true).status != Status::Ready) {
            code = 2;
        } else {
            for (int i = static_cast<int>(history.answerCount()); i < 1'000'000 && code == 0; ++i) {
                if (history.append({numberedAnswer(i)}, 1000).status != Written::Written)
                    code = 3;
                else if (::write(report, &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                    code = 4;
            }
        }
    }
    ::_exit(code);
}

// Reads one number from the pipe, waiting at most 20 s; -1 at its end or after that.
int nextReport(int pipe)
{
    pollfd ready{pipe, POLLIN, 0};
    int number = -1;
    if (::poll(&ready, 1, 20'000) != 1 || ::read(pipe, &number, sizeof number) != static_cast<ssize_t>(sizeof number))
        return -1;
    return number;
}

TEST(HistoryProcesses, AWriterKilledAnywhereLosesNoAnswerItReported)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-history.sqlite");
    int lastReported = -1;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t writer = startWriter(file, pipe[1]);
        ::close(pipe[1]);
        ASSERT_GT(writer, 0);
        // After k of its answers, k varied, and then at a moment within an append:
        // a delay of 0 to 450 µs past its report.
        const int k = (round * 7) % 23;
        bool alive = true;
        for (int i = 0; i < k && alive; ++i) {
            const int number = nextReport(pipe[0]);
            alive = number >= 0;
            if (alive) {
                EXPECT_EQ(number, lastReported + 1);
                lastReported = number;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds((round * 37) % 10 * 50));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, with " << WEXITSTATUS(status);
        for (int number = nextReport(pipe[0]); number >= 0; number = nextReport(pipe[0])) {
            EXPECT_EQ(number, lastReported + 1);
            lastReported = number;
        }
        ::close(pipe[0]);

        // Every reported answer is there, in order, and at most one more that was
        // committed before the report could be written.
        const std::vector<Answer> answers = answersIn(file);
        ASSERT_GE(static_cast<int>(answers.size()), lastReported + 1);
        ASSERT_LE(static_cast<int>(answers.size()), lastReported + 2);
        for (std::size_t i = 0; i < answers.size(); ++i)
            ASSERT_EQ(answers[i], numberedAnswer(static_cast<int>(i))) << "answer " << i;
        lastReported = static_cast<int>(answers.size()) - 1;
        if (!answers.empty()) {
            EXPECT_EQ(valueIn(file, "PRAGMA quick_check"), "ok");
        }
    }
    EXPECT_GT(lastReported, 100);
}

// Appends count answers of kana, one at a time, as the session does: an answer that
// found the history Busy is kept and written with the next one.
std::string appendAll(const std::string& file, const char* kana, int count)
{
    HistoryDatabase history(file);
    const auto opened = history.open(true);
    if (opened.status != Status::Ready)
        return "not opened: " + opened.detail;
    std::vector<Answer> waiting;
    for (int i = 0; i < count || !waiting.empty(); ++i) {
        if (i < count)
            waiting.push_back(Answer{i, kana, i % 2 == 0, std::nullopt, 100 + i});
        const auto written = history.append(waiting, 50);
        if (written.status == Written::Written)
            waiting.clear();
        else if (written.status != Written::Busy)
            return "failed: " + written.detail;
    }
    return "done";
}

TEST(HistoryProcesses, TwoProgramsAppendingAtOnceBothKeepEveryAnswer)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-history.sqlite");
    constexpr int N = 300;
    RunningChild first = startInChild([&] { return appendAll(file, "か", N); });
    RunningChild second = startInChild([&] { return appendAll(file, "カ", N); });
    const ChildOutcome a = first.finish(std::chrono::seconds(60));
    const ChildOutcome b = second.finish(std::chrono::seconds(60));
    ASSERT_TRUE(a.succeeded()) << a.describe();
    ASSERT_TRUE(b.succeeded()) << b.describe();
    EXPECT_EQ(a.output, "done");
    EXPECT_EQ(b.output, "done");
    const std::vector<Answer> answers = answersIn(file);
    EXPECT_EQ(answers.size(), 2u * N);
    std::int64_t nextOf[2] = {0, 0};
    for (const Answer& answer : answers) {
        const int who = answer.kana == "か" ? 0 : 1;
        ASSERT_EQ(answer.at, nextOf[who]) << answer.kana; // each program's in its own order
        ++nextOf[who];
    }
    EXPECT_EQ(nextOf[0], N);
    EXPECT_EQ(nextOf[1], N);
    EXPECT_EQ(valueIn(file, "PRAGMA quick_check"), "ok");
}

TEST(HistoryProcesses, AWriteHeldElsewhereMakesAppendBusyWithNothingWritten)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-history.sqlite");
    HistoryDatabase history(file);
    ASSERT_EQ(history.open(true).status, Status::Ready);
    ASSERT_EQ(history.append({numberedAnswer(0)}).status, Written::Written);

    // Another program's connection in the middle of its write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO answers VALUES (5, 'ん', 1, NULL, 5)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    const auto busy = history.append({numberedAnswer(1), numberedAnswer(2)}, 100);
    EXPECT_EQ(busy.status, Written::Busy) << busy.detail;
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(other);

    EXPECT_EQ(answersIn(file), std::vector<Answer>{numberedAnswer(0)});
    ASSERT_EQ(history.append({numberedAnswer(1), numberedAnswer(2)}, 100).status, Written::Written);
    EXPECT_EQ(answersIn(file), (std::vector<Answer>{numberedAnswer(0), numberedAnswer(1), numberedAnswer(2)}));
}

} // namespace
} // namespace siloma::test
