// A replacement that the system fails after the old file has left its name (a
// scanner that holds the freshly written file open makes this ordinary): the old file
// is put back, byte for byte, and the write is reported as failed. The failure is
// made on purpose through the file access's seam, which stands for ReplaceFileW and
// does what the system does up to the failure. Also: temporary files of writers that
// no longer run are removed by the next write.

#include "WindowsTestSupport.h"

#include "FileAccessSeam.h"
#include "IniFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using siloma::IniFile;
using namespace siloma::wintest;
namespace seam = siloma::files::seam;

// What the fake system does before it fails: the error it reports, and whether the
// old file has moved to the backup name by then, and whether a folder takes its name
// after the move (so that the old file cannot be put back).
DWORD fakeError = 0;
bool fakeMovesTheOldFile = false;
bool fakeBlocksTheName = false;

int failingReplaceFile(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup)
{
    static_cast<void>(replacement);
    if (fakeMovesTheOldFile) {
        // Without a backup name the system removes the old file on such a failure.
        const BOOL moved = backup != nullptr ? ::MoveFileW(replaced, backup) : ::DeleteFileW(replaced);
        if (!moved)
            return 1; // the fake could not do its part: the test sees "no error" and fails
        if (fakeBlocksTheName)
            ::CreateDirectoryW(replaced, nullptr);
    }
    ::SetLastError(fakeError);
    return 0;
}

class ReplaceFailure : public ::testing::Test {
protected:
    void SetUp() override { seam::setReplaceFileCall(failingReplaceFile); }
    void TearDown() override { seam::setReplaceFileCall(nullptr); }
};

TEST_F(ReplaceFailure, TheOldFileIsPutBackByteForByte)
{
    const std::string before = "; kept\r\n[Main]\r\nSelected=0\r\nShow=2\r\n";
    const struct {
        const char* name;
        DWORD error;
        bool moved;
    } cases[] = {
        {"ERROR_UNABLE_TO_MOVE_REPLACEMENT (1176) after the old file moved", 1176, true},
        {"ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 (1177), the old file under the backup name", 1177, true},
        {"access denied after the old file moved", ERROR_ACCESS_DENIED, true},
        {"ERROR_UNABLE_TO_REMOVE_REPLACED (1175), nothing moved", 1175, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakeError = c.error;
        fakeMovesTheOldFile = c.moved;
        fakeBlocksTheName = false;
        TempFolder dir;
        const std::string path = dir.file("siloma.ini");
        writeBytes(path, before);
        const DWORD attributes = attributesOf(path);
        EXPECT_EQ(writeError(path, "Selected", 1), "Unable to write to " + path);
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(attributesOf(path), attributes);
        EXPECT_EQ(entriesOf(dir.path()), "siloma.ini") << "a temporary or backup file was left";
    }
}

// When the old file cannot even be put back (its name is taken), it stays under the
// backup name and the message says where.
TEST_F(ReplaceFailure, AnOldFileThatCannotBePutBackIsNamedInTheMessage)
{
    const std::string before = "[Main]\r\nSelected=0\r\n";
    fakeError = 1177;
    fakeMovesTheOldFile = true;
    fakeBlocksTheName = true;
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, before);
    const std::string error = writeError(path, "Selected", 1);
    const std::string start = "Unable to write to " + path + " (its previous content is kept in ";
    ASSERT_TRUE(error.starts_with(start) && error.ends_with(")")) << error;
    const std::string kept = error.substr(start.size(), error.size() - start.size() - 1);
    EXPECT_EQ(readBytes(kept), before) << kept;
    ::RemoveDirectoryW(widen(path).c_str());
}

// An in-place write (the file has a second name) fails part way, and so does putting
// the old bytes back: the learner is told, and the old bytes are kept beside the file.
int failedSyncs = 0;
bool failEveryWriteAfterAFailedSync(seam::Step step)
{
    if (step == seam::Step::Sync)
        return ++failedSyncs > 0;
    return step == seam::Step::WriteAt && failedSyncs > 0;
}

TEST(WindowsInPlaceFailure, AFailedRestoreIsReportedAndTheOldBytesAreKeptBeside)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    const std::string before = "; mine\r\n[Main]\r\nSelected=0\r\n";
    writeBytes(path, before);
    ASSERT_TRUE(::CreateHardLinkW(widen(dir.file("other.ini")).c_str(), widen(path).c_str(), nullptr));
    failedSyncs = 0;
    seam::setFailHook(failEveryWriteAfterAFailedSync);
    const std::string error = writeError(path, "Selected", 1);
    seam::setFailHook(nullptr);
    const std::string start = "Unable to write to " + path + " (it may be damaged; its previous content is kept in ";
    ASSERT_TRUE(error.starts_with(start) && error.ends_with("siloma.ini.previous)")) << error;
    EXPECT_EQ(readBytes(error.substr(start.size(), error.size() - start.size() - 1)), before);
    EXPECT_EQ(entriesOf(dir.path()), "other.ini siloma.ini siloma.ini.previous");
}

// The same, on a disk so full that the copy of the old bytes cannot be written
// either: no part of a copy is left beside the file, and the message says none was kept.
bool failEveryWriteAndCopyAfterAFailedSync(seam::Step step)
{
    return step == seam::Step::CopyWrite || failEveryWriteAfterAFailedSync(step);
}

TEST(WindowsInPlaceFailure, ACopyThatCannotBeWrittenWholeIsNotLeftBeside)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "; mine\r\n[Main]\r\nSelected=0\r\n");
    ASSERT_TRUE(::CreateHardLinkW(widen(dir.file("other.ini")).c_str(), widen(path).c_str(), nullptr));
    failedSyncs = 0;
    seam::setFailHook(failEveryWriteAndCopyAfterAFailedSync);
    const std::string error = writeError(path, "Selected", 1);
    seam::setFailHook(nullptr);
    EXPECT_EQ(error, "Unable to write to " + path + " (it may be damaged, and its previous content could not be kept)");
    EXPECT_EQ(entriesOf(dir.path()), "other.ini siloma.ini");
}

TEST(WindowsTemporaries, ThoseOfWritersThatNoLongerRunAreRemovedByTheNextWrite)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "[Main]\r\nSelected=0\r\n");
    // Process ids are multiples of 4: 1000000003 is no process's.
    const std::string stale = ".siloma.ini.tmp-1000000003-0";
    const std::string ownRunning = ".siloma.ini.tmp-" + std::to_string(::GetCurrentProcessId()) + "-999999";
    const std::string otherFile = ".other.ini.tmp-1000000003-0";
    for (const std::string& name : {stale, ownRunning, otherFile})
        writeBytes(dir.file(name), "left");
    IniFile(path).WriteInteger("Main", "Selected", 1);
    EXPECT_EQ(readBytes(path), "[Main]\r\nSelected=1\r\n");
    EXPECT_EQ(entriesOf(dir.path()), otherFile + " " + ownRunning + " siloma.ini");
}

} // namespace
