// The settings object when a write cannot be made: files that are no regular files,
// read-only and unreadable files, folders that take no new file, writes that fail
// part way (through the file access's seam where the system fails only by bad luck),
// and the temporary files of writers that were killed.

#include "FileAccessSeam.h"
#include "IniFile.h"
#include "Privileges.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using siloma::IniFile;
using namespace siloma::test;

namespace {

// A folder, a pipe or a device in place of the file reads as empty, is a write
// error, stays what it was, and is never even opened (opening a device may do
// something by itself; a pipe may block). Each runs in a child with a deadline, so a
// read or write that blocks fails the test instead of hanging it.
TEST(IniFileWriteFailure, NonRegularFileInPlaceOfTheFileIsAWriteErrorAndIsNotOpened)
{
    const struct {
        const char* name;
        std::function<int(const std::string&)> make; // 0 on success
        fs::file_type type;
    } rows[] = {
        {"a folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0755); }, fs::file_type::directory},
        {"a FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0666); }, fs::file_type::fifo},
        // A private copy of /dev/null, where this process may make one (root).
        {"a device", [](const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)); },
         fs::file_type::character},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder dir;
        const std::string path = dir.file("siloma.ini");
        if (row.make(path) != 0) {
            std::cout << "[  SKIPPED ] " << row.name << ": " << std::strerror(errno) << "\n";
            continue;
        }
        const std::string result = runInChild([&] {
            const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (watch < 0 || ::inotify_add_watch(watch, path.c_str(), IN_OPEN) < 0)
                return std::string("no inotify: ") + std::strerror(errno);
            const std::int32_t read = IniFile(path).ReadInteger("Main", "Selected", 2);
            const std::string error = writeError(path, "Selected", 1);
            int opens = 0;
            alignas(inotify_event) char events[4096];
            for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
                for (char* at = events; at < events + n;
                     at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
                    opens += (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) != 0;
            }
            ::close(watch);
            return std::to_string(read) + " / " + error + " / opened " + std::to_string(opens) + " times";
        });
        EXPECT_EQ(result, "2 / Unable to write to " + path + " / opened 0 times");
        EXPECT_EQ(fs::symlink_status(path).type(), row.type);
        EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
    }
}

// Whether the unprivileged user may create files in folder (the setup under test).
bool canCreateIn(const std::string& folder)
{
    const std::string probe = folder + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

TEST(IniFileWriteFailure, ReadOnlyFileIsLeftUnchanged)
{
    TempFolder dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0); // the folder itself is writable
    const std::string path = dir.file("siloma.ini");
    const std::string before = "[Main]\r\nSelected=1\r\nShow=2\r\n";
    writeBytes(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

    const std::string result = runWithoutRootRights([&] {
        if (!canCreateIn(dir.path()))
            return std::string("skip: the folder cannot be written by the unprivileged user");
        const std::int32_t read = IniFile(path).ReadInteger("Main", "Show", 0);
        return std::to_string(read) + " " + writeError(path, "Selected", 0);
    });
    if (result.starts_with("skip"))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "2 Unable to write to " + path);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(modeOf(path), 0444u);
    EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
}

TEST(IniFileWriteFailure, UnreadableFileReadsAsDefaultAndIsLeftUnchanged)
{
    TempFolder dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir.file("siloma.ini");
    const std::string before = "[Main]\nSelected=1\n";
    writeBytes(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0); // writable but not readable: its bytes cannot be kept

    const std::string result = runWithoutRootRights([&] {
        if (!canCreateIn(dir.path()))
            return std::string("skip: the folder cannot be written by the unprivileged user");
        const std::int32_t read = IniFile(path).ReadInteger("Main", "Selected", 2);
        return std::to_string(read) + " " + writeError(path, "Selected", 0);
    });
    if (result.starts_with("skip"))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "2 Unable to write to " + path);
    EXPECT_EQ(modeOf(path), 0200u);
    // Only root reads past the missing read bit; the owner gives it back to check.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
}

// A new file in a folder that takes none is an error, and nothing is left there.
TEST(IniFileWriteFailure, NewFileInAFolderThatTakesNoneIsAnError)
{
    TempFolder dir;
    const std::string folder = dir.file("ro");
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const std::string result = runWithoutRootRights([&] { return writeError(folder + "/new.ini", "Selected", 0); });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(result, "Unable to write to " + folder + "/new.ini");
    EXPECT_TRUE(entriesOf(folder).empty());
}

// A write that fails after the temporary file exists (here: the file size limit is
// smaller than the new content) removes it again.
TEST(IniFileWriteFailure, FailedWriteRemovesItsTemporaryFile)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    const std::string before = "[Main]\n; " + std::string(200, '-') + "\nSelected=1\n";
    writeBytes(path, before);

    const std::string result = runInChild([&] {
        const rlimit limit{100, 100};
        if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("could not limit the file size");
        return writeError(path, "Selected", 0);
    });
    EXPECT_EQ(result, "Unable to write to " + path);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
}

// What the failing steps below do: the hook makes a step fail as a full disk would.
int failedSyncs = 0;
bool failEveryWriteAfterAFailedSync(siloma::files::seam::Step step)
{
    using siloma::files::seam::Step;
    if (step == Step::Sync)
        return ++failedSyncs > 0;
    return step == Step::WriteAt && failedSyncs > 0;
}
bool failFolderSyncs(siloma::files::seam::Step step)
{
    return step == siloma::files::seam::Step::FolderSync;
}

class FailingSteps {
public:
    explicit FailingSteps(siloma::files::seam::FailHook hook)
    {
        failedSyncs = 0;
        siloma::files::seam::setFailHook(hook);
    }
    ~FailingSteps() { siloma::files::seam::setFailHook(nullptr); }
    FailingSteps(const FailingSteps&) = delete;
    FailingSteps& operator=(const FailingSteps&) = delete;
};

// An in-place write fails part way (its sync), and so does putting the old bytes back
// (as on a copy-on-write file system that is full): the learner is told, and the old
// bytes are kept in a file beside it that the message names.
TEST(IniFileWriteFailure, AFailedRestoreIsReportedAndTheOldBytesAreKeptBeside)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    const std::string before = "; mine\n[Main]\nSelected=0\n";
    writeBytes(path, before);
    ASSERT_EQ(::link(path.c_str(), dir.file("other.ini").c_str()), 0); // written in place
    std::string error;
    {
        const FailingSteps failing(failEveryWriteAfterAFailedSync);
        error = writeError(path, "Selected", 1);
    }
    EXPECT_EQ(error, "Unable to write to " + path + " (it may be damaged; its previous content is kept in " + path
                         + ".previous)");
    EXPECT_EQ(readBytes(path + ".previous"), before);
    EXPECT_EQ(modeOf(path + ".previous"), 0600u);
    EXPECT_EQ(entriesOf(dir.path()), "other.ini siloma.ini siloma.ini.previous");
}

// Where the copy of the old bytes goes when the restore fails too: never through a
// link planted at its name, under the next free number, and in the user's temporary
// folder when the file's folder takes no new file.
TEST(IniFileWriteFailure, TheCopyOfTheOldBytesTakesAFreeNameOrTheTemporaryFolder)
{
    const std::string before = "; mine\n[Main]\nSelected=0\n";
    const struct {
        const char* name;
        std::vector<std::string> taken; // names beside the file before the write ("link": a link to victim.txt)
        bool lockedFolder;              // the folder takes no new file
        const char* copy;               // where the copy goes: a name beside, or "temporary folder"
    } rows[] = {
        {"a link planted at the first name", {"link"}, false, "siloma.ini.previous-2"},
        {"the first two names taken", {"siloma.ini.previous", "siloma.ini.previous-2"}, false, "siloma.ini.previous-3"},
        {"a folder that takes no new file", {}, true, "temporary folder"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder dir;
        const std::string folder = dir.file("folder");
        const std::string temporary = dir.file("tmp");
        fs::create_directory(folder);
        fs::create_directory(temporary);
        ASSERT_EQ(::chmod(temporary.c_str(), 01777), 0);
        const std::string path = folder + "/siloma.ini";
        writeBytes(path, before);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        ASSERT_EQ(::link(path.c_str(), (folder + "/other.ini").c_str()), 0); // written in place
        writeBytes(dir.file("victim.txt"), "victim");
        for (const std::string& name : row.taken) {
            if (name == "link")
                fs::create_symlink(dir.file("victim.txt"), folder + "/siloma.ini.previous");
            else
                writeBytes(folder + "/" + name, "taken");
        }
        ASSERT_EQ(::chmod(folder.c_str(), row.lockedFolder ? 0555 : 0777), 0);
        const std::string error = runWithoutRootRights([&] {
            ::setenv("TMPDIR", temporary.c_str(), 1);
            const FailingSteps failing(failEveryWriteAfterAFailedSync);
            return writeError(path, "Selected", 1);
        });
        ::chmod(folder.c_str(), 0755);
        SILOMA_SKIP_IF_NO_CHILD(error);
        const std::string start = "Unable to write to " + path + " (it may be damaged; its previous content is kept in ";
        ASSERT_TRUE(error.starts_with(start) && error.ends_with(")")) << error;
        const std::string copy = error.substr(start.size(), error.size() - start.size() - 1);
        if (std::string_view(row.copy) == "temporary folder")
            EXPECT_TRUE(copy.starts_with(temporary + "/siloma.ini.previous-")) << copy;
        else
            EXPECT_EQ(copy, folder + "/" + row.copy);
        EXPECT_EQ(readBytes(copy), before);
        EXPECT_EQ(readBytes(dir.file("victim.txt")), "victim");
        for (const std::string& name : row.taken) {
            if (name != "link") {
                EXPECT_EQ(readBytes(folder + "/" + name), "taken");
            }
        }
    }
}

// A replacement whose folder cannot be synced may not survive a crash of the system:
// the write is not reported as done.
TEST(IniFileWriteFailure, AReplacementWhoseFolderIsNotSyncedIsNoCompleteWrite)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "[Main]\nSelected=0\n");
    std::string error;
    {
        const FailingSteps failing(failFolderSyncs);
        error = writeError(path, "Selected", 1);
    }
    EXPECT_EQ(error, "Unable to write to " + path
                         + " (written, but the system could not confirm that the change is on the disk)");
    EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
}

// A writer killed between making its temporary file and renaming it leaves the file
// behind; the next write removes those of this user whose writer's lock it can take,
// whatever process id their name holds (a live one included: ids say nothing across
// process namespaces), and nothing else.
TEST(IniFileWriteFailure, TemporaryFilesWhoseWriterIsGoneAreRemovedByTheNextWrite)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "[Main]\nSelected=0\n");
    const std::string self = std::to_string(::getpid());
    for (const char* name : {".siloma.ini.tmp-1-0", ".siloma.ini.tmp-99999-17", ".siloma.ini.tmp-1-1",
                             ".other.ini.tmp-1-0", ".siloma.ini.tmp-1-x", ".siloma.ini.tmp-1-3"})
        writeBytes(dir.file(name), "left behind");
    writeBytes(dir.file(".siloma.ini.tmp-" + self + "-99999"), "left behind");
    fs::create_directory(dir.file(".siloma.ini.tmp-1-2"));
    fs::create_symlink("siloma.ini", dir.file(".siloma.ini.tmp-1-4"));
    // A live writer's file: its writer holds the lock.
    const int live = ::open(dir.file(".siloma.ini.tmp-1-1").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    // Another user's file is theirs to remove.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(dir.file(".siloma.ini.tmp-1-3").c_str(), 65534, 65534), 0);
    }

    IniFile(path).WriteInteger("Main", "Selected", 1);
    ::close(live);
    EXPECT_EQ(readBytes(path), "[Main]\nSelected=1\n");
    std::vector<std::string> kept{".other.ini.tmp-1-0",  ".siloma.ini.tmp-1-1", ".siloma.ini.tmp-1-2",
                                  ".siloma.ini.tmp-1-4", ".siloma.ini.tmp-1-x", "siloma.ini"};
    if (root)
        kept.push_back(".siloma.ini.tmp-1-3");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(namesIn(dir.path()), kept);
}

} // namespace
