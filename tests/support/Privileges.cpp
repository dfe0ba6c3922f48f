/*
 * Runs a test's body in a child that first changes its identity, and hands the resulting text back
 * to the test. runBecoming() is the shared path: the change of identity, then the body, with a
 * refused change turned into "skip: " and an exception or a failed child into "error: ". The
 * runners differ in the change they pass to it, and each makes no change when the process already
 * has the rights asked for, except runAsUser(), which needs root from the start.
 */
#include "Privileges.h"

#include "ChildRun.h"
#include "TestFiles.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string_view>

#include <grp.h>
#include <sched.h>
#include <unistd.h>

namespace siloma::test {

namespace {

constexpr uid_t kNobody = 65534;

std::string failure(std::string_view what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Long enough for any setup a test makes in its child; a child that hangs past it
// is killed and reported.
constexpr std::chrono::minutes kChildDeadline{5};

// Runs in a child (ChildRun): become (empty text: done, else why not) and then body.
std::string runBecoming(const std::function<std::string()>& become, const std::function<std::string()>& body)
{
    const ChildOutcome outcome = runInChild(
        [&] {
            try {
                const std::string missing = become();
                // body runs only after become gave an empty text, so a test never gets an answer
                // produced under the wrong identity.
                return missing.empty() ? body() : "skip: " + missing;
            } catch (const std::exception& error) {
                return std::string("error: ") + error.what();
            } catch (...) {
                return std::string("error: unknown exception");
            }
        },
        kChildDeadline);
    // This text starts with "error: " and not "skip: ", so SILOMA_SKIP_IF_NO_CHILD lets it through
    // and the test's own check fails on it.
    if (!outcome.succeeded())
        return "error: the child " + outcome.describe() + ": " + outcome.output;
    return outcome.output;
}

} // namespace

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

std::string enterUserNamespaceAsRoot()
{
    // Both ids are read before unshare(): in the new namespace, until the maps are written, they
    // would show as the overflow id.
    const std::string uid = std::to_string(::geteuid());
    const std::string gid = std::to_string(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return failure("no user namespace can be made here");
    // An unprivileged process may map only itself, and only after giving up setgroups.
    try {
        // The kernel refuses an unprivileged gid_map while setgroups is still allowed, so this
        // write comes before that one.
        writeBytes("/proc/self/setgroups", "deny");
        writeBytes("/proc/self/uid_map", "0 " + uid + " 1");
        writeBytes("/proc/self/gid_map", "0 " + gid + " 1");
    } catch (const std::runtime_error& error) {
        return std::string("the user namespace could not be set up: ") + error.what();
    }
    return {};
}

std::string runAsRoot(const std::function<std::string()>& body)
{
    return runBecoming(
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
    return runBecoming(
        [] {
            if (!runningAsRoot())
                return std::string();
            // Groups go first and the user last: once the user id is no longer 0, the process may
            // not change its groups. Setting the real, effective and saved ids together leaves no
            // id to switch back to.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0
                || ::setresuid(kNobody, kNobody, kNobody) != 0)
                return failure("could not become the user nobody");
            return std::string();
        },
        body);
}

} // namespace siloma::test

namespace siloma::test {

std::string runAsUser(uid_t user, gid_t group, const std::vector<gid_t>& groups,
                      const std::function<std::string()>& body)
{
    return runBecoming(
        [&] {
            if (!runningAsRoot())
                return std::string("needs root to become another user");
            if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(group, group, group) != 0
                || ::setresuid(user, user, user) != 0)
                return failure("could not become user " + std::to_string(user));
            return std::string();
        },
        body);
}

} // namespace siloma::test
