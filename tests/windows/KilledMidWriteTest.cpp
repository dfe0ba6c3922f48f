// A writer ended between two steps of a replacement (a kill, a power cut: the
// process ends through the file access's seam at each step) leaves a complete
// siloma.ini, the old or the new; the next start puts back a file the system had
// removed, and the next write leaves nothing else beside it. A replacement also
// checks that the name still leads to the file it read.

#include "WindowsTestSupport.h"

#include "FileAccessSeam.h"
#include "IniFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using siloma::IniFile;
using namespace siloma::wintest;
using namespace std::chrono_literals;
namespace seam = siloma::files::seam;

const std::string kBefore = "; kept\r\n[Main]\r\nSelected=0\r\n";
const std::string kAfter = "; kept\r\n[Main]\r\nSelected=1\r\n";

TEST(WindowsKilledMidWrite, LeavesACompleteFileThatTheNextStartAndWriteTidy)
{
    const struct {
        const char* step;
        std::string rightAfter; // siloma.ini when the writer has ended
        std::int32_t selected;  // what the next start reads
    } rows[] = {
        {"TemporaryCreated", kBefore, 0},
        {"TemporaryFull", kBefore, 0},
        {"inside-replace", "<missing>", 0},
        {"NewFileInPlace", kAfter, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        TempFolder dir;
        const std::string path = dir.file("siloma.ini");
        writeBytes(path, kBefore);
        ChildProcess writer("write-killed-at", {path, row.step});
        ASSERT_TRUE(writer.started()) << writer.startError();
        ASSERT_EQ(writer.waitForExit(60s), 9) << "the writer did not end at the step";
        EXPECT_EQ(readBytes(path), row.rightAfter);

        EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", 7), row.selected);
        const std::string content = row.selected == 0 ? kBefore : kAfter;
        EXPECT_EQ(readBytes(path), content);
        IniFile(path).WriteInteger("Main", "Show", 3);
        EXPECT_EQ(readBytes(path), content + "Show=3\r\n");
        EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
    }
}

// What the hook below puts in place of the file while the writer is between its
// reading and its replacement, as another program would: the file moved aside, and
// another one at its name.
std::string swapIn;
std::string swapOver;

bool anotherProgramReplacesTheFile(seam::Step step)
{
    if (step == seam::Step::TemporaryFull && ::MoveFileW(widen(swapOver).c_str(), widen(swapOver + ".moved").c_str()))
        ::MoveFileW(widen(swapIn).c_str(), widen(swapOver).c_str());
    return false;
}

TEST(WindowsKilledMidWrite, AFileChangedByAnotherProgramMeanwhileIsNotReplaced)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    const std::string theirs = "[Main]\r\nSelected=5\r\n; another program's\r\n";
    writeBytes(path, kBefore);
    writeBytes(dir.file("theirs.ini"), theirs);
    swapIn = dir.file("theirs.ini");
    swapOver = path;
    seam::setFailHook(anotherProgramReplacesTheFile);
    const std::string error = writeError(path, "Selected", 1);
    seam::setFailHook(nullptr);
    EXPECT_EQ(error, "Unable to write to " + path);
    EXPECT_EQ(readBytes(path), theirs);
    EXPECT_EQ(readBytes(path + ".moved"), kBefore);
    EXPECT_EQ(entriesOf(dir.path()), "siloma.ini siloma.ini.moved");
}

} // namespace
