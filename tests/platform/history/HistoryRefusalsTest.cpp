// The history where the system refuses: a read-only file or folder is only read, a
// full disk fails an append with the system's words and keeps every answer before,
// and a file system without shared memory gets a rollback journal.

#include "HistoryDatabase.h"
#include "HistoryTestFiles.h"
#include "PrivateFileSystem.h"
#include "Privileges.h"
#include "RefusingFileSystem.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/mount.h>
#include <sys/stat.h>

namespace siloma::test {
namespace {

using history::Answer;
using history::HistoryDatabase;
using Status = HistoryDatabase::Opened::Status;
using Written = HistoryDatabase::Written::Status;

const char* nameOf(Status status)
{
    switch (status) {
    case Status::Ready: return "Ready";
    case Status::Missing: return "Missing";
    case Status::MovedAside: return "MovedAside";
    case Status::Newer: return "Newer";
    case Status::ReadOnly: return "ReadOnly";
    case Status::Failed: return "Failed";
    }
    return "?";
}

const char* nameOf(Written status)
{
    switch (status) {
    case Written::Written: return "Written";
    case Written::Busy: return "Busy";
    case Written::Failed: return "Failed";
    }
    return "?";
}

void makeHistoryOf(const std::string& file, int answers)
{
    HistoryDatabase history(file);
    if (history.open(true).status != Status::Ready)
        throw std::runtime_error("no history made");
    for (int i = 0; i < answers; ++i)
        history.append({numberedAnswer(i)});
}

// What a learner reaching the history where it cannot write opens.
std::string readOnlySummary(const std::string& file)
{
    HistoryDatabase history(file);
    const auto opened = history.open(true);
    const auto written = history.append({numberedAnswer(3)});
    return std::string(nameOf(opened.status)) + ", " + std::to_string(history.answerCount()) + " answers, "
           + std::to_string(history.kanaCounts(5).size()) + " kana, append " + nameOf(written.status) + ", import "
           + (history.importStartingTotals({{"か", 1, 1, 0, 0}}) ? "done" : "refused");
}

struct ReadOnlyRow {
    const char* name;
    mode_t fileMode;
    mode_t folderMode;
};

class HistoryReadOnly : public ::testing::TestWithParam<ReadOnlyRow> {};

TEST_P(HistoryReadOnly, IsReadAndNeverWritten)
{
    TempFolder top;
    const std::string folder = top.file("folder");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/siloma-history.sqlite";
    makeHistoryOf(file, 3);
    const std::string before = readBytes(file);
    ASSERT_EQ(::chmod(file.c_str(), GetParam().fileMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), GetParam().folderMode), 0);
    const std::string seen = runWithoutRootRights([&] { return readOnlySummary(file); });
    ::chmod(folder.c_str(), 0755);
    SILOMA_SKIP_IF_NO_CHILD(seen);
    EXPECT_EQ(seen, "ReadOnly, 3 answers, 3 kana, append Failed, import refused");
    EXPECT_TRUE(readBytes(file) == before) << "the file changed";
}

INSTANTIATE_TEST_SUITE_P(Rows, HistoryReadOnly,
                         ::testing::Values(ReadOnlyRow{"read_only_file", 0444, 0777},
                                           ReadOnlyRow{"read_only_folder", 0666, 0555}, ReadOnlyRow{"both", 0444, 0555}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where nothing can be moved aside, a file that is not a history stays as it is.
TEST(HistoryRefusals, ATextFileInAReadOnlyFolderIsLeftWhereItIs)
{
    TempFolder top;
    const std::string folder = top.file("folder");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/siloma-history.sqlite";
    writeBytes(file, "не база данных\n");
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const std::string seen = runWithoutRootRights([&] {
        HistoryDatabase history(file);
        const auto opened = history.open(true);
        return std::string(nameOf(opened.status)) + (opened.detail.empty() ? ", no detail" : ", with a detail")
               + ", aside \"" + opened.aside + "\"";
    });
    ::chmod(folder.c_str(), 0755);
    SILOMA_SKIP_IF_NO_CHILD(seen);
    EXPECT_EQ(seen, "Failed, with a detail, aside \"\"");
    EXPECT_EQ(readBytes(file), "не база данных\n");
    EXPECT_EQ(entriesOf(folder), "siloma-history.sqlite");
}

TEST(HistoryRefusals, AReadOnlyMountIsOnlyRead)
{
    TempFolder top;
    const std::string folder = top.file("folder");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/siloma-history.sqlite";
    makeHistoryOf(file, 3);
    const std::string before = readBytes(file);
    // Root's rights pass permission bits, not a file system mounted read-only.
    const std::string seen = runAsRoot([&] {
        const std::string why = enterPrivateMountNamespace();
        if (!why.empty())
            return "skip: " + why;
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return std::string("skip: no read-only bind mount here");
        return readOnlySummary(file);
    });
    SILOMA_SKIP_IF_NO_CHILD(seen);
    EXPECT_EQ(seen, "ReadOnly, 3 answers, 3 kana, append Failed, import refused");
    EXPECT_TRUE(readBytes(file) == before) << "the file changed";
    EXPECT_EQ(entriesOf(folder), "siloma-history.sqlite");
}

TEST(HistoryRefusals, AFullDiskFailsTheAppendWithTheSystemsWordsAndKeepsEveryAnswerBefore)
{
    TempFolder top;
    const std::string folder = top.file("small");
    std::filesystem::create_directory(folder);
    const std::string seen = runAsRoot([&] {
        std::string why = enterPrivateMountNamespace();
        if (why.empty())
            why = mountPrivateFileSystem(folder, "512k");
        if (!why.empty())
            return "skip: " + why;
        const std::string file = folder + "/siloma-history.sqlite";
        int committed = 0;
        std::string detail = "no append failed";
        {
            HistoryDatabase history(file);
            if (history.open(true).status != Status::Ready)
                return std::string("not opened");
            for (; committed < 20; ++committed)
                history.append({numberedAnswer(committed)});
            fillFileSystem(folder + "/filler");
            // Runs of answers until the log can grow no more.
            for (int run = 0; run < 5000; ++run) {
                std::vector<Answer> answers;
                for (int i = 0; i < 20; ++i)
                    answers.push_back(numberedAnswer(committed + i));
                const auto written = history.append(answers);
                if (written.status != Written::Written) {
                    detail = std::string(nameOf(written.status)) + ": " + written.detail;
                    break;
                }
                committed += 20;
            }
        }
        HistoryDatabase again(file);
        const auto opened = again.open(false);
        const std::vector<Answer> answers = answersIn(file);
        bool inOrder = static_cast<int>(answers.size()) == committed;
        for (std::size_t i = 0; inOrder && i < answers.size(); ++i)
            inOrder = answers[i] == numberedAnswer(static_cast<int>(i));
        return detail + "\n" + nameOf(opened.status) + ", every committed answer " + (inOrder ? "kept" : "NOT kept")
               + ", check " + valueIn(file, "PRAGMA quick_check");
    });
    SILOMA_SKIP_IF_NO_CHILD(seen);
    EXPECT_EQ(seen, "Failed: database or disk is full: No space left on device\n"
                    "Ready, every committed answer kept, check ok");
}

struct JournalRow {
    const char* name;
    const char* refusals; // what the tests' FUSE file system refuses
    const char* journal;  // the journal the history takes there
    const char* entries;  // the backing folder's files after
};

class HistoryWithoutSharedMemory : public ::testing::TestWithParam<JournalRow> {};

TEST_P(HistoryWithoutSharedMemory, GetsARollbackJournalThatWorksThere)
{
    TempFolder top;
    const std::string backing = top.file("backing");
    const std::string mount = top.file("mount");
    std::filesystem::create_directory(backing);
    std::filesystem::create_directory(mount);
    // A history made elsewhere in WAL mode, taken to the file system after.
    makeHistoryOf(backing + "/old.sqlite", 4);
    const RefusingFileSystem fileSystem(backing, mount, GetParam().refusals);
    if (!fileSystem.whyNotMounted().empty())
        GTEST_SKIP() << fileSystem.whyNotMounted();
    // Each opened twice: what the first opening leaves must not undo its answers at
    // the second (a log that could not be removed would be replayed over them).
    for (const char* name : {"new.sqlite", "old.sqlite", "new.sqlite", "old.sqlite"}) {
        SCOPED_TRACE(name);
        const std::string file = mount + "/" + name;
        const std::vector<Answer> before = answersIn(backing + "/" + name);
        const int n = static_cast<int>(before.size());
        {
            HistoryDatabase history(file);
            const auto opened = history.open(true);
            ASSERT_EQ(opened.status, Status::Ready) << opened.detail;
            EXPECT_EQ(opened.journal, GetParam().journal);
            for (int i = n; i < n + 5; ++i)
                ASSERT_EQ(history.append({numberedAnswer(i)}).status, Written::Written);
            EXPECT_EQ(history.answerCount(), static_cast<std::uint64_t>(n + 5));
            EXPECT_EQ(history.logSyncs(), 0u);
        }
        // Only WAL is kept in the file; the rollback journals are the connection's.
        EXPECT_EQ(valueIn(backing + "/" + name, "PRAGMA journal_mode"), "delete");
        const std::vector<Answer> after = answersIn(backing + "/" + name);
        ASSERT_EQ(after.size(), static_cast<std::size_t>(n + 5));
        for (int i = 0; i < n + 5; ++i)
            EXPECT_EQ(after[static_cast<std::size_t>(i)], numberedAnswer(i)) << i;
        EXPECT_EQ(valueIn(backing + "/" + name, "PRAGMA quick_check"), "ok");
    }
    EXPECT_EQ(entriesOf(backing), GetParam().entries);
}

// The shared memory file of the attempt at WAL stays: removing it could pull it from
// under a program that reaches the same file another way.
INSTANTIATE_TEST_SUITE_P(
    Rows, HistoryWithoutSharedMemory,
    ::testing::Values(JournalRow{"network_file_system", "shared-memory", "delete",
                                 "new.sqlite new.sqlite-shm old.sqlite old.sqlite-shm"},
                      // The journal cannot be removed: it is cut to nothing instead. The
                      // old file's log, checkpointed as WAL was left, stays too.
                      JournalRow{"no_removing_either", "shared-memory,remove", "truncate",
                                 "new.sqlite new.sqlite-journal old.sqlite old.sqlite-journal old.sqlite-shm "
                                 "old.sqlite-wal"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace siloma::test
