// What a power cut may lose: a commit goes to the write-ahead log without a sync of
// its own, and the history's thread syncs the log soon after, once for a run of
// answers. Seen through SQLite's file system with its syncs counted.

#include "CountingVfs.h"
#include "HistoryDatabase.h"
#include "HistoryTestFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace siloma::test {
namespace {

using history::HistoryDatabase;
using Written = HistoryDatabase::Written::Status;

// Waits until the history has synced its log at least count times. The syncer's
// bound is 1.5 s; the wait is generous so that a loaded machine does not fail it.
void waitForSyncs(const HistoryDatabase& history, std::uint64_t count)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (history.logSyncs() < count && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST(HistoryDurability, TheLogIsSyncedSoonAfterACommitAndNotByIt)
{
    CountingVfs counting;
    TempFolder folder;
    HistoryDatabase history(folder.file("siloma-history.sqlite"));
    ASSERT_EQ(history.open(true).status, HistoryDatabase::Opened::Status::Ready);
    const std::uint64_t before = counting.logSyncs();
    EXPECT_EQ(history.logSyncs(), 0u);

    ASSERT_EQ(history.append({numberedAnswer(0)}).status, Written::Written);
    waitForSyncs(history, 1);
    EXPECT_EQ(history.logSyncs(), 1u);
    // Every sync of the log was the thread's: the commit itself synced nothing.
    EXPECT_EQ(counting.logSyncs() - before, history.logSyncs());

    // A run of answers: synced together, far fewer times than there are answers.
    for (int i = 1; i <= 20; ++i)
        ASSERT_EQ(history.append({numberedAnswer(i)}).status, Written::Written);
    waitForSyncs(history, 2);
    EXPECT_GE(history.logSyncs(), 2u);
    EXPECT_LT(history.logSyncs(), 12u);
    EXPECT_EQ(counting.logSyncs() - before, history.logSyncs());
    EXPECT_EQ(history.answerCount(), 21u);

    // Answers that keep coming do not put the sync off: one comes while they do.
    const std::uint64_t synced = history.logSyncs();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 21; history.logSyncs() == synced && std::chrono::steady_clock::now() < giveUp; ++i) {
        ASSERT_EQ(history.append({numberedAnswer(i)}).status, Written::Written);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GT(history.logSyncs(), synced) << "no sync in 30 s of answers";
}

} // namespace
} // namespace siloma::test
