// The whole-file calls of the file access on real files in a temporary folder: the
// progress file's life (created, read back, replaced keeping its mode, left alone
// when it has another name, moved aside when damaged); a read within a bound that
// says why it read nothing; replacements that fail a step, and two writers at once
// under the folder's lock; moving aside without ever replacing a file, on an
// ordinary file system and on the tests' own FUSE file system, which refuses what
// network file systems and shared folders refuse.

#include "FileAccessInternal.h"
#include "FileAccessSeam.h"
#include "WholeFiles.h"

#include "ChildRun.h"
#include "RefusingFileSystem.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace siloma::files;
using namespace siloma::test;
namespace fs = std::filesystem;
using Status = WholeFile::Status;

namespace {

const char* statusName(Status status)
{
    switch (status) {
    case Status::Read: return "read";
    case Status::Missing: return "missing";
    case Status::TooLarge: return "too large";
    case Status::Unreadable: return "unreadable";
    }
    return "?";
}

// What a read gives, in one line: "read: <bytes>", or the status and the system's text.
std::string readOutcome(const std::string& path, std::uint64_t maxBytes)
{
    const WholeFile file = readWholeRegularFile(path, maxBytes, WhileReading::LetWritersIn);
    if (file.status == Status::Read)
        return "read: " + file.bytes;
    return std::string(statusName(file.status)) + ": " + file.systemText + (file.bytes.empty() ? "" : " with bytes");
}

// What a replacement gives, in one line: "written", or "not written" and the note.
std::string writeOutcome(const std::string& path, std::string_view bytes)
{
    const WholeFileWrite write = replaceWholeFile(path, bytes);
    if (write.written)
        return write.note.empty() ? "written" : "written, with a note: " + write.note;
    return write.note.empty() ? "not written" : "not written (" + write.note + ")";
}

std::string linkTarget(const std::string& path)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    return error ? "<no link>" : target.string();
}

ino_t inodeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

} // namespace

// ---- The progress file's life --------------------------------------------------

TEST(WholeFiles, AMissingFileIsCreatedWithTheBytesAndReadBack)
{
    TempFolder folder;
    const std::string name = folder.file("siloma-progress.ini");
    EXPECT_EQ(readWholeRegularFile(name, 100, WhileReading::LetWritersIn).status, Status::Missing);
    EXPECT_EQ(writeOutcome(name, "siloma-progress 1\nend\n"), "written");
    EXPECT_EQ(readBytes(name), "siloma-progress 1\nend\n");
    const WholeFile content = readWholeRegularFile(name, 100, WhileReading::LetWritersIn);
    EXPECT_EQ(content.status, Status::Read);
    EXPECT_EQ(content.bytes, "siloma-progress 1\nend\n");
    EXPECT_EQ(entriesOf(folder.path()), "siloma-progress.ini");
}

TEST(WholeFiles, AnOwnFileIsReplacedInOneStepKeepingItsMode)
{
    TempFolder folder;
    const std::string name = folder.file("data");
    writeBytes(name, std::string(5000, 'x'));
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    const ino_t before = inodeOf(name);
    EXPECT_EQ(writeOutcome(name, "short"), "written");
    EXPECT_EQ(readBytes(name), "short");
    EXPECT_NE(inodeOf(name), before) << "a new file renamed over the old one";
    struct stat status {};
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(folder.path()), "data");
}

TEST(WholeFiles, ReadingStopsAtTheBound)
{
    TempFolder folder;
    const std::string name = folder.file("data");
    writeBytes(name, std::string(64, 'a'));
    EXPECT_EQ(readWholeRegularFile(name, 64, WhileReading::LetWritersIn).status, Status::Read);
    EXPECT_EQ(readWholeRegularFile(name, 63, WhileReading::LetWritersIn).status, Status::TooLarge);
    EXPECT_EQ(readWholeRegularFile(name, 63, WhileReading::LetWritersIn).bytes, "");
}

TEST(WholeFiles, AFolderInItsPlaceIsNeitherReadNorWritten)
{
    TempFolder folder;
    const std::string name = folder.file("data");
    ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
    EXPECT_EQ(readWholeRegularFile(name, 100, WhileReading::LetWritersIn).status, Status::Unreadable);
    EXPECT_EQ(writeOutcome(name, "x"), "not written");
    EXPECT_TRUE(fs::is_directory(name));
}

// Another name for the same file: replacing one name would part the two.
TEST(WholeFiles, AFileWithAnotherLinkIsLeftAsItIs)
{
    TempFolder folder;
    const std::string name = folder.file("data");
    writeBytes(name, "old");
    ASSERT_EQ(::link(name.c_str(), folder.file("other").c_str()), 0);
    EXPECT_EQ(writeOutcome(name, "new"), "not written (it is not a file this program can replace as it is)");
    EXPECT_EQ(readBytes(name), "old");
    EXPECT_EQ(inodeOf(name), inodeOf(folder.file("other")));
}

TEST(WholeFiles, MovedAsideUnderAFreeNameReplacingNothing)
{
    TempFolder folder;
    const std::string name = folder.file("p.ini");
    writeBytes(name + ".damaged", "kept before");
    writeBytes(name, "first");
    EXPECT_EQ(moveAside(name), name + ".damaged-2");
    writeBytes(name, "second");
    EXPECT_EQ(moveAside(name), name + ".damaged-3");
    EXPECT_FALSE(fs::exists(name));
    EXPECT_EQ(readBytes(name + ".damaged"), "kept before");
    EXPECT_EQ(readBytes(name + ".damaged-2"), "first");
    EXPECT_EQ(readBytes(name + ".damaged-3"), "second");
    EXPECT_EQ(moveAside(name), "") << "nothing to move";
}

// ---- Reading -------------------------------------------------------------------

TEST(WholeFileRead, SaysWhatWasReadOrWhyNot)
{
    TempFolder folder;
    const std::string dir = folder.path() + "/";
    writeBytes(dir + "ten", "0123456789");
    fs::create_directory(dir + "folder");
    ASSERT_EQ(::mkfifo((dir + "pipe").c_str(), 0600), 0);
    fs::create_symlink("ten", dir + "link to ten");
    fs::create_symlink("gone", dir + "dangling link");
    fs::create_symlink("folder", dir + "link to a folder");
    fs::create_symlink("/dev/zero", dir + "link to a device");
    writeBytes(dir + "empty", "");
    const struct {
        const char* name;
        std::uint64_t maxBytes;
        const char* outcome;
    } cases[] = {
        {"ten", 10, "read: 0123456789"},
        {"ten", 9, "too large: File too large"},
        {"empty", 0, "read: "},
        {"link to ten", 10, "read: 0123456789"},
        {"missing", 10, "missing: No such file or directory"},
        {"missing folder/ten", 10, "missing: No such file or directory"},
        {"dangling link", 10, "missing: No such file or directory"},
        {"ten/below a file", 10, "unreadable: Not a directory"},
        {"folder", 10, "unreadable: Is a directory"},
        {"folder/", 10, "unreadable: Is a directory"},
        {"link to a folder", 10, "unreadable: Is a directory"},
        {"pipe", 10, "unreadable: Invalid argument"},
        {"link to a device", 10, "unreadable: Invalid argument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readOutcome(dir + c.name, c.maxBytes), c.outcome);
    }
}

// In a folder that is sticky and writable by everyone, a link of another user is
// not followed (as Linux refuses it with fs.protected_symlinks=1), whatever the
// system's own setting; the learner's own link is.
TEST(WholeFileRead, AnotherUsersLinkInAStickyFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    TempFolder folder;
    const std::string shared = folder.file("shared");
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    writeBytes(folder.file("target"), "bytes");
    fs::create_symlink(folder.file("target"), shared + "/theirs");
    fs::create_symlink(folder.file("target"), shared + "/mine");
    ASSERT_EQ(::lchown((shared + "/theirs").c_str(), 65534, 65534), 0);
    EXPECT_EQ(readOutcome(shared + "/mine", 10), "read: bytes");
    EXPECT_EQ(readOutcome(shared + "/theirs", 10), "unreadable: Permission denied");
}

// ---- Replacing -----------------------------------------------------------------

TEST(WholeFileWrite, ALinkLeadsTheReplacementToItsTarget)
{
    TempFolder folder;
    fs::create_directory(folder.file("real"));
    writeBytes(folder.file("real/p.ini"), "old");
    fs::create_symlink("real/p.ini", folder.file("p.ini"));
    EXPECT_EQ(writeOutcome(folder.file("p.ini"), "new"), "written");
    EXPECT_EQ(linkTarget(folder.file("p.ini")), "real/p.ini");
    EXPECT_EQ(readBytes(folder.file("real/p.ini")), "new");
    EXPECT_EQ(entriesOf(folder.path()), "p.ini real");
    EXPECT_EQ(entriesOf(folder.file("real")), "p.ini");
}

// A writer killed before it could remove its temporary file left it beside the
// file; the next replacement removes it, as no one holds its lock.
TEST(WholeFileWrite, TemporaryFilesOfKilledWritersAreRemoved)
{
    TempFolder folder;
    const std::string path = folder.file("p.ini");
    writeBytes(path, "old");
    writeBytes(folder.file(".p.ini.tmp-4000000-0"), "a killed writer's");
    writeBytes(folder.file(".other.ini.tmp-4000000-0"), "another file's");
    EXPECT_EQ(writeOutcome(path, "new"), "written");
    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(entriesOf(folder.path()), ".other.ini.tmp-4000000-0 p.ini");
}

namespace {

// The step that the hook below fails.
seam::Step failedStep = seam::Step::TemporaryCreated;

bool failTheStep(seam::Step step)
{
    return step == failedStep;
}

} // namespace

// A step that the system fails leaves the file as it was and says what the
// learner must know.
TEST(WholeFileWrite, AFailedStepLeavesTheFileAsItWasOrSaysWhatHappened)
{
    const struct {
        const char* name;
        seam::Step step;
        const char* outcome;
        const char* after; // the file once the write has ended
    } cases[] = {
        {"new file not made", seam::Step::TemporaryCreated, "not written", "old"},
        {"new file not completed", seam::Step::TemporaryFull, "not written", "old"},
        {"folder not synced", seam::Step::FolderSync,
         "not written (written, but the system could not confirm that the change is on the disk)", "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.file("p.ini");
        writeBytes(path, "old");
        failedStep = c.step;
        seam::setFailHook(failTheStep);
        const std::string outcome = writeOutcome(path, "new");
        seam::setFailHook(nullptr);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(readBytes(path), c.after);
        EXPECT_EQ(entriesOf(folder.path()), "p.ini");
    }
}

// Two programs replacing the same file again and again at the same time: under the
// folder's lock every replacement is written (one that waited opens the file again,
// for the other has replaced it meanwhile), every version a reader sees is whole,
// and the last is one writer's.
TEST(WholeFileWrite, TwoWritersAtOnceAreEachWrittenAndLeaveOneCompleteVersion)
{
    TempFolder folder;
    const std::string path = folder.file("p.ini");
    const std::string versions[] = {"first writer\n" + std::string(4000, '1') + "\nend\n",
                                    "second writer\n" + std::string(3000, '2') + "\nend\n"};
    writeBytes(path, versions[0]);
    constexpr int kWrites = 40;
    const auto writer = [&](const std::string& version) {
        return [&path, &version] {
            for (int i = 0; i < kWrites; ++i) {
                const WholeFileWrite write = replaceWholeFile(path, version);
                if (!write.written)
                    return "write " + std::to_string(i) + " not written (" + write.note + ")";
            }
            return std::string("done");
        };
    };
    RunningChild first = startInChild(writer(versions[0]));
    RunningChild second = startInChild(writer(versions[1]));
    int torn = 0;
    int reads = 0;
    while (!first.hasEnded() || !second.hasEnded()) {
        const std::string bytes = readBytes(path);
        ++reads;
        if (bytes != versions[0] && bytes != versions[1] && ++torn == 1)
            ADD_FAILURE() << "torn version: " << bytes.substr(0, 40) << "... (" << bytes.size() << " bytes)";
    }
    const auto outcomeOf = [](RunningChild& child) {
        const ChildOutcome outcome = child.finish(std::chrono::seconds(60));
        return outcome.succeeded() ? outcome.output : outcome.describe() + ": " + outcome.output;
    };
    EXPECT_EQ(outcomeOf(first), "done");
    EXPECT_EQ(outcomeOf(second), "done");
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    const std::string last = readBytes(path);
    EXPECT_TRUE(last == versions[0] || last == versions[1]) << last.substr(0, 40);
    EXPECT_EQ(entriesOf(folder.path()), "p.ini");
}

// ---- Moving aside --------------------------------------------------------------

namespace {

// Fails the rename that refuses to replace, as a system without it would.
bool failRenameNoReplace(seam::Step step)
{
    return step == seam::Step::RenameNoReplace;
}

} // namespace

// What the rename that never replaces does with what it finds at the new name, both
// with the system's rename that refuses to replace and where link() stands in for it.
TEST(WholeFileMoveAside, TheRenameRefusesANameThatAnythingHas)
{
    const struct {
        const char* name;
        std::function<void(const std::string& at)> make; // puts something at the new name
        detail::NewName result;
        const char* sourceAfter;
        const char* targetAfter;
    } cases[] = {
        {"nothing", [](const std::string&) {}, detail::NewName::Given, "<missing>", "damaged"},
        {"a file", [](const std::string& at) { writeBytes(at, "theirs"); }, detail::NewName::Taken, "damaged", "theirs"},
        {"an empty file", [](const std::string& at) { writeBytes(at, ""); }, detail::NewName::Taken, "damaged", ""},
        {"a dangling link", [](const std::string& at) { fs::create_symlink("gone", at); }, detail::NewName::Taken,
         "damaged", "<missing>"},
        {"an empty folder", [](const std::string& at) { fs::create_directory(at); }, detail::NewName::Taken, "damaged",
         "<folder>"},
    };
    for (const seam::FailHook way : {seam::FailHook(nullptr), seam::FailHook(failRenameNoReplace)}) {
        SCOPED_TRACE(way == nullptr ? "renameat2" : "link() and unlink()");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TempFolder folder;
            const std::string path = folder.file("p.ini");
            const std::string target = folder.file("p.ini.damaged");
            writeBytes(path, "damaged");
            c.make(target);
            seam::setFailHook(way);
            const detail::NewName result = detail::renameWithoutReplacing(path, target);
            seam::setFailHook(nullptr);
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(readBytes(path), c.sourceAfter);
            EXPECT_EQ(readBytes(target), c.targetAfter);
        }
        TempFolder folder;
        seam::setFailHook(way);
        const detail::NewName result = detail::renameWithoutReplacing(folder.file("missing"),
                                                                      folder.file("missing.damaged"));
        seam::setFailHook(nullptr);
        EXPECT_EQ(result, detail::NewName::Failed);
        EXPECT_EQ(entriesOf(folder.path()), "");
    }
}

TEST(WholeFileMoveAside, ADanglingLinkAtTheAsideNameIsPassedOverAndKept)
{
    TempFolder folder;
    const std::string path = folder.file("p.ini");
    fs::create_symlink("gone", path + ".damaged");
    writeBytes(path, "damaged");
    EXPECT_EQ(moveAside(path), path + ".damaged-2");
    EXPECT_EQ(readBytes(path + ".damaged-2"), "damaged");
    EXPECT_EQ(linkTarget(path + ".damaged"), "gone");
    EXPECT_EQ(entriesOf(folder.path()), "p.ini.damaged p.ini.damaged-2");
}

// A link at the file's name is moved itself; its target stays where it is.
TEST(WholeFileMoveAside, ALinkIsMovedNotItsTarget)
{
    TempFolder folder;
    const std::string path = folder.file("p.ini");
    writeBytes(folder.file("target"), "damaged");
    fs::create_symlink("target", path);
    EXPECT_EQ(moveAside(path), path + ".damaged");
    EXPECT_EQ(linkTarget(path + ".damaged"), "target");
    EXPECT_EQ(readBytes(folder.file("target")), "damaged");
    EXPECT_EQ(entriesOf(folder.path()), "p.ini.damaged target");
}

struct RefusingRow {
    const char* name;
    const char* refusals; // what the tests' FUSE file system refuses
    const char* movedTo;  // the name moveAside gives, "" for none
    const char* entries;  // the backing folder after it
};

class MoveAsideOnAFileSystemThatRefuses : public ::testing::TestWithParam<RefusingRow> {};

// Where no rename refuses to replace, a second name made with link() takes its place;
// where there are no links either, nothing is moved, and nothing is replaced.
TEST_P(MoveAsideOnAFileSystemThatRefuses, MovesWithoutReplacingOrNotAtAll)
{
    TempFolder dir;
    const std::string backing = dir.file("backing");
    const std::string mount = dir.file("mount");
    fs::create_directory(backing);
    fs::create_directory(mount);
    writeBytes(backing + "/p.ini", "damaged");
    writeBytes(backing + "/p.ini.damaged", "kept before");
    const RefusingFileSystem fileSystem(backing, mount, GetParam().refusals);
    if (!fileSystem.whyNotMounted().empty())
        GTEST_SKIP() << fileSystem.whyNotMounted();
    const std::string moved = moveAside(mount + "/p.ini");
    EXPECT_EQ(moved, *GetParam().movedTo == '\0' ? std::string() : mount + "/" + GetParam().movedTo);
    EXPECT_EQ(readBytes(backing + "/p.ini.damaged"), "kept before");
    EXPECT_EQ(entriesOf(backing), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MoveAsideOnAFileSystemThatRefuses,
    ::testing::Values(RefusingRow{"network_home", "rename-flags", "p.ini.damaged-2", "p.ini.damaged p.ini.damaged-2"},
                      RefusingRow{"shared_folder_of_a_virtual_machine", "rename-flags,folder-sync,link", "",
                                  "p.ini p.ini.damaged"},
                      RefusingRow{"plain_pass_through", "none", "p.ini.damaged-2", "p.ini.damaged p.ini.damaged-2"}),
    [](const ::testing::TestParamInfo<RefusingRow>& info) { return std::string(info.param.name); });
