// The settings file where learners keep it: on file systems that lack an operation
// (network homes, shared folders of virtual machines: the tests' own FUSE file
// system refuses as they do), mounted on its own as sandboxes mount files, beside a
// writer in another process namespace, and in a folder shared with other users. A
// missing file is created, an existing one changed with every other byte kept, and
// no one else opens it on the way.

#include "FileAccess.h"
#include "HeldWrite.h"
#include "IniFile.h"
#include "PrivateFileSystem.h"
#include "Privileges.h"
#include "RefusingFileSystem.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using siloma::IniFile;
using namespace siloma::test;
using siloma::files::seam::Step;

namespace {

constexpr auto kHoldWait = std::chrono::seconds(30);

const std::string kNotes = "; the learner's notes\r\n[Main]\r\nShow=2\r\nSelected=0\r\n\r\n[Other]\r\nx=1\r\n";
const std::string kNotesAfter = "; the learner's notes\r\n[Main]\r\nShow=2\r\nSelected=1\r\n\r\n[Other]\r\nx=1\r\n";

struct FileSystemRow {
    const char* name;
    const char* refusals; // what the tests' FUSE file system refuses
};

class OnAFileSystemThatRefuses : public ::testing::TestWithParam<FileSystemRow> {};

TEST_P(OnAFileSystemThatRefuses, AMissingFileIsCreatedAndAnExistingOneChangedWithEveryOtherByteKept)
{
    TempFolder dir;
    const std::string backing = dir.file("backing");
    const std::string mount = dir.file("mount");
    fs::create_directory(backing);
    fs::create_directory(mount);
    writeBytes(backing + "/notes.ini", kNotes);
    ASSERT_EQ(::chmod((backing + "/notes.ini").c_str(), 0640), 0);
    const RefusingFileSystem fileSystem(backing, mount, GetParam().refusals);
    if (!fileSystem.whyNotMounted().empty())
        GTEST_SKIP() << fileSystem.whyNotMounted();

    EXPECT_EQ(writeError(mount + "/siloma.ini", "Selected", 1), "no error");
    EXPECT_EQ(readBytes(backing + "/siloma.ini"), "[Main]\nSelected=1\n");
    EXPECT_EQ(writeError(mount + "/siloma.ini", "Show", 0), "no error");
    EXPECT_EQ(readBytes(backing + "/siloma.ini"), "[Main]\nSelected=1\nShow=0\n");

    EXPECT_EQ(writeError(mount + "/notes.ini", "Selected", 1), "no error");
    EXPECT_EQ(readBytes(backing + "/notes.ini"), kNotesAfter);
    EXPECT_EQ(modeOf(backing + "/notes.ini"), 0640u);
    EXPECT_EQ(IniFile(mount + "/notes.ini").ReadInteger("Main", "Selected", 7), 1);
    EXPECT_EQ(entriesOf(backing), "notes.ini siloma.ini");
}

INSTANTIATE_TEST_SUITE_P(Rows, OnAFileSystemThatRefuses,
                         ::testing::Values(
                             // NFS homes and many FUSE file systems: no rename that refuses to replace.
                             FileSystemRow{"network_home", "rename-flags"},
                             // VirtualBox's shared folders: neither that rename, nor a folder's sync, nor links.
                             FileSystemRow{"shared_folder_of_a_virtual_machine", "rename-flags,folder-sync,link"},
                             // A file that cannot be renamed over, as one mounted on its own.
                             FileSystemRow{"file_that_cannot_be_replaced", "replace"},
                             FileSystemRow{"plain_pass_through", "none"}),
                         [](const ::testing::TestParamInfo<FileSystemRow>& info) {
                             return std::string(info.param.name);
                         });

// Containers and sandboxes mount single files: such a file cannot be replaced by
// another one, and is written in place.
TEST(IniFileSandboxes, AFileMountedOnItsOwnIsWrittenInPlace)
{
    TempFolder dir;
    const std::string outside = dir.file("outside.ini");
    const std::string home = dir.file("home");
    fs::create_directory(home);
    writeBytes(outside, kNotes);
    writeBytes(home + "/siloma.ini", "");
    const std::string result = runInChild([&] {
        if (const std::string missing = enterPrivateMountNamespace(); !missing.empty())
            return "skip: needs root or unprivileged user namespaces to mount (" + missing + ")";
        if (::mount(outside.c_str(), (home + "/siloma.ini").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "skip: no bind mount: " + std::string(std::strerror(errno));
        const std::string error = writeError(home + "/siloma.ini", "Selected", 1);
        return error + " / " + readBytes(home + "/siloma.ini");
    });
    SILOMA_SKIP_IF_NO_CHILD(result);
    EXPECT_EQ(result, "no error / " + kNotesAfter);
    EXPECT_EQ(readBytes(outside), kNotesAfter);
    EXPECT_EQ(entriesOf(home), "siloma.ini");
}

// The temporary files named by the pattern the writer uses, in folder.
std::vector<std::string> temporariesIn(const std::string& folder)
{
    std::vector<std::string> names = namesIn(folder);
    std::erase_if(names, [](const std::string& name) { return !name.starts_with(".siloma.ini.tmp-"); });
    return names;
}

// A writer in another process namespace (Flatpak, a container, another machine with
// the same home) cannot be seen by its process id from here: the clean-up of stale
// temporary files run in a namespace of its own leaves the live writer's file alone,
// and the writer's replacement goes through.
TEST(IniFileSandboxes, AWritersTemporaryFileOutlivesACleanUpInAnotherProcessNamespace)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, kNotes);
    HeldWrite writer(
        Step::TemporaryFull, [](const auto& body) { return runInChild(body); },
        [&] { return writeError(path, "Selected", 1); });
    ASSERT_TRUE(writer.waitUntilHeld(kHoldWait)) << writer.finish();
    const std::vector<std::string> live = temporariesIn(dir.path());
    ASSERT_EQ(live.size(), 1u);

    const std::string cleaned = runInChild([&] {
        if (::unshare(CLONE_NEWPID) != 0)
            return "skip: needs root for a process namespace (" + std::string(std::strerror(errno)) + ")";
        // The first child is the namespace's first process; it sees no other.
        return runInChild([&] {
            siloma::files::removeStaleTemporaries(siloma::files::openForReading(path).place);
            return std::string("cleaned as process ") + std::to_string(::getpid());
        });
    });
    const std::string written = writer.finish();
    SILOMA_SKIP_IF_NO_CHILD(cleaned);
    EXPECT_EQ(cleaned, "cleaned as process 1");
    EXPECT_EQ(written, "no error");
    EXPECT_EQ(readBytes(path), kNotesAfter);
    EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
}

// In a group's set-group-ID folder with the umask 002, a new file would be open to
// the whole group: the temporary file of a private settings file is private from
// the moment it is made until it takes the file's place, and no other member of the
// group can open it (and keep it open) on the way.
TEST(IniFileSandboxes, NoOtherUserOpensATemporaryFileOnItsWay)
{
    SILOMA_SKIP_UNLESS_ROOT("two users sharing a group folder");
    constexpr uid_t kLearner = 1000;
    constexpr uid_t kIntruder = 3000;
    constexpr gid_t kShared = 2000;
    TempFolder dir;
    const std::string folder = dir.file("group");
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), 0, kShared), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    const std::string path = folder + "/siloma.ini";
    const std::string before = "[Main]\nSecret=42\n";
    writeBytes(path, before);
    ASSERT_EQ(::chown(path.c_str(), kLearner, kShared), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);

    const auto asLearner = [&](const std::function<std::string()>& body) {
        return runAsUser(kLearner, kLearner, {kShared}, body);
    };
    int value = 0;
    for (const Step step : {Step::TemporaryCreated, Step::TemporaryFull}) {
        SCOPED_TRACE(step == Step::TemporaryCreated ? "just made" : "full");
        ++value;
        HeldWrite writer(step, asLearner, [&] {
            ::umask(002);
            return writeError(path, "Selected", value);
        });
        ASSERT_TRUE(writer.waitUntilHeld(kHoldWait)) << writer.finish();
        const std::string opened = runAsUser(kIntruder, kIntruder, {kShared}, [&] {
            std::string result;
            for (const std::string& name : temporariesIn(folder)) {
                for (const int flags : {O_RDONLY, O_WRONLY}) {
                    const int fd = ::open((folder + "/" + name).c_str(), flags | O_NOFOLLOW);
                    result += fd >= 0 ? "opened " : std::string(std::strerror(errno)) + " ";
                    if (fd >= 0)
                        ::close(fd);
                }
            }
            return result.empty() ? std::string("no temporary file") : result;
        });
        EXPECT_EQ(writer.finish(), "no error");
        SILOMA_SKIP_IF_NO_CHILD(opened);
        EXPECT_EQ(opened, "Permission denied Permission denied ");
        EXPECT_EQ(readBytes(path), value == 1 ? "[Main]\nSecret=42\nSelected=1\n" : "[Main]\nSecret=42\nSelected=2\n");
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, kLearner);
        EXPECT_EQ(status.st_gid, kShared);
        EXPECT_EQ(status.st_mode & 07777u, 0600u);
        EXPECT_EQ(entriesOf(folder), "siloma.ini");
    }
}

} // namespace
