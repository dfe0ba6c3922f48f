#include "Privileges.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <string_view>

#include <grp.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace siloma::test {

namespace {

constexpr uid_t kNobody = 65534;

std::string failure(std::string_view what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool writeText(const char* file, const std::string& text)
{
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out.flush());
}

void writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Forks; the child runs become (empty text: done, else why not) and then body,
// and its answer comes back through a pipe.
std::string runInChild(const std::function<std::string()>& become, const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "error: " + failure("pipe");
    const pid_t child = ::fork();
    if (child < 0)
        return "error: " + failure("fork");
    if (child == 0) {
        ::close(channel[0]);
        std::string answer;
        try {
            const std::string missing = become();
            answer = missing.empty() ? body() : "skip: " + missing;
        } catch (const std::exception& error) {
            answer = std::string("error: ") + error.what();
        } catch (...) {
            answer = "error: unknown exception";
        }
        writeAll(channel[1], answer);
        // No exit handlers: they belong to the test process.
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "error: the child ended abnormally (wait status " + std::to_string(status) + "): " + answer;
    return answer;
}

} // namespace

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

std::string enterUserNamespaceAsRoot()
{
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return failure("no user namespace can be made here");
    // An unprivileged process may map only itself, and only after giving up setgroups.
    if (!writeText("/proc/self/setgroups", "deny") || !writeText("/proc/self/uid_map", "0 " + uid + " 1")
        || !writeText("/proc/self/gid_map", "0 " + gid + " 1"))
        return "the user namespace could not be set up";
    return {};
}

std::string runAsRoot(const std::function<std::string()>& body)
{
    return runInChild(
        [] {
            if (runningAsRoot())
                return std::string();
            const std::string missing = enterUserNamespaceAsRoot();
            return missing.empty() ? missing : "needs root or unprivileged user namespaces (" + missing + ")";
        },
        body);
}

std::string runWithoutRootRights(const std::function<std::string()>& body)
{
    return runInChild(
        [] {
            if (!runningAsRoot())
                return std::string();
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0
                || ::setresuid(kNobody, kNobody, kNobody) != 0)
                return failure("could not become the user nobody");
            return std::string();
        },
        body);
}

} // namespace siloma::test
