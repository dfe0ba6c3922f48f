/*
 * Starts the FUSE program as a child process, waits until its mount shows at the mount point, and
 * takes both down again at the end of the object's life. Two members carry the state from
 * constructor to destructor: server_ is the process still to be waited for, or -1, and whyNot_ is
 * empty only when the mount is there. The constructor reports trouble through whyNot_ and goes on
 * to no further step.
 */
#include "RefusingFileSystem.h"

#include "TestFiles.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace siloma::test {

namespace {

constexpr auto kMountWait = std::chrono::seconds(10);

// Gives 0 when the path cannot be examined. A mount changes the device number seen at the mount
// point, which is how the constructor notices it.
dev_t deviceOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

// Waits at most wait for process to end; false when it still runs.
bool waitForEnd(pid_t process, std::chrono::milliseconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    int status = 0;
    // waitpid() gives 0 only while the process runs. Its end, or an error such as no such child,
    // leaves the loop and counts as ended.
    while (::waitpid(process, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

RefusingFileSystem::RefusingFileSystem(const std::string& backing, const std::string& mountPoint,
                                       const std::string& refusals)
    : mountPoint_(mountPoint)
{
    if (std::string(SILOMA_REFUSING_FS).empty()) {
        whyNot_ = "the tests' FUSE file system was not built (libfuse3-dev was missing)";
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        whyNot_ = std::string("/dev/fuse cannot be used: ") + std::strerror(errno);
        return;
    }
    const std::string log = mountPoint + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Comes after the open above, so that standard error follows standard output into the log,
    // which the failure texts quote.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::string program = SILOMA_REFUSING_FS;
    char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(refusals.c_str()),
                         const_cast<char*>(backing.c_str()), const_cast<char*>(mountPoint.c_str()), nullptr};
    // Taken before the program starts: a quick mount would otherwise already be in this number,
    // and the loop below would see no change.
    const dev_t before = deviceOf(mountPoint);
    const int spawned = ::posix_spawn(&server_, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn() returns the error number itself, so the text is made from spawned and not from
    // errno.
    if (spawned != 0) {
        server_ = -1;
        whyNot_ = "the tests' FUSE file system could not be started: " + std::string(std::strerror(spawned));
        return;
    }
    const auto end = std::chrono::steady_clock::now() + kMountWait;
    while (deviceOf(mountPoint) == before) {
        int status = 0;
        // The program ended before the mount appeared. This call has collected it, so server_ is
        // cleared: the destructor must not signal a process id that the system may have given to
        // another process.
        if (::waitpid(server_, &status, WNOHANG) == server_) {
            server_ = -1;
            whyNot_ = "the tests' FUSE file system could not be mounted: " + readBytes(log);
            return;
        }
        if (std::chrono::steady_clock::now() >= end) {
            // server_ stays set here, so the destructor still ends the program, but skips the
            // unmounting because whyNot_ is not empty.
            whyNot_ = "the tests' FUSE file system was not mounted within 10 s: " + readBytes(log);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

RefusingFileSystem::~RefusingFileSystem()
{
    if (server_ < 0)
        return;
    if (whyNot_.empty()) {
        // Root unmounts itself; others through the helper that mounted for them.
        if (::umount2(mountPoint_.c_str(), MNT_DETACH) != 0) {
            pid_t helper = -1;
            const char* arguments[] = {"fusermount3", "-u", "-z", mountPoint_.c_str(), nullptr};
            if (::posix_spawnp(&helper, "fusermount3", nullptr, nullptr, const_cast<char**>(arguments), environ) == 0)
                waitForEnd(helper, std::chrono::seconds(10));
        }
    }
    // The program normally ends once its mount is gone. If it does not, it is killed, and the
    // second wait collects it so that no zombie stays behind.
    if (!waitForEnd(server_, std::chrono::seconds(10))) {
        ::kill(server_, SIGKILL);
        waitForEnd(server_, std::chrono::seconds(10));
    }
}

} // namespace siloma::test
