#pragma once
// Tests run as root in CI and as an ordinary user on a contributor's machine. Root
// reads and writes past permission bits and may give files to other users; an
// ordinary user may not. A test checks the program's behaviour the same way under
// both, or says plainly what it could not check:
//
// - A case that needs root's rights over the test's own files (writing a read-only
//   file, a private mount) runs under runAsRoot(): for an ordinary user that is a
//   user namespace in which the test's user is root.
// - A case that needs a user without those rights (a file or folder that must not
//   be readable or writable) runs under runWithoutRootRights().
// - A case that only real root can set up (files of another owner or group) starts
//   with SILOMA_SKIP_UNLESS_ROOT("what it sets up"); others see it skipped with
//   "needs root: what it sets up".
// - A file the test made unreadable is read back through a descriptor opened
//   before the change, or after the test gave the read bit back, never through a
//   path that the test itself may not read.
//
// The runners fork: body runs in a child, whose changes of identity, namespaces and
// limits never reach the test process. Its result comes back as text; a body that
// throws gives "error: " and the message. GoogleTest's assertions do not work in
// body: return what is to be checked and check it in the test.

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace siloma::test {

// Whether the test runs with root's rights (effective user id 0).
bool runningAsRoot();

// Makes the calling process root of a user namespace of its own, with a mount
// namespace of its own: it may then mount, and pass permission bits on files of the
// user who runs the test (no one else's: other owners show as 65534 and files cannot
// be given to them). Cannot be undone: call it in a forked child only. Returns an
// empty text on success, else why it could not be done.
std::string enterUserNamespaceAsRoot();

// Runs body in a forked child with root's rights: as it is when the test runs as
// root, else in a user namespace (above). Returns what body returned, or text
// starting with "skip: " that says why no such child could be made.
std::string runAsRoot(const std::function<std::string()>& body);

// Runs body in a forked child without root's rights: as the user nobody (65534)
// when the test runs as root, else as the test's own user. Files body touches must
// be reachable by nobody (a folder of mode 0755, as the tests' temporary folders
// are). Returns what body returned, or "skip: " and why the rights could not be
// dropped.
std::string runWithoutRootRights(const std::function<std::string()>& body);

// Runs body in a forked child as the user user, with the group group and the
// supplementary groups groups: for a test run as root. Returns what body returned,
// or "skip: " and why that user could not be had.
std::string runAsUser(uid_t user, gid_t group, const std::vector<gid_t>& groups,
                      const std::function<std::string()>& body);

} // namespace siloma::test

// For a test that only real root can set up: skips it for everyone else, naming
// what it needs. Use at the start of the test, or where the rest needs root.
// The switch keeps an "else" after the macro from binding to its "if".
#define SILOMA_SKIP_UNLESS_ROOT(what)                                                                                  \
    switch (0)                                                                                                         \
    case 0:                                                                                                            \
    default:                                                                                                           \
        if (::siloma::test::runningAsRoot()) {                                                                         \
        } else                                                                                                         \
            GTEST_SKIP() << "needs root: " << (what)

// For the result of a runner: skips the test with the runner's reason when it
// could not make its child.
#define SILOMA_SKIP_IF_NO_CHILD(result)                                                                                \
    switch (0)                                                                                                         \
    case 0:                                                                                                            \
    default:                                                                                                           \
        if (!(result).starts_with("skip: ")) {                                                                         \
        } else                                                                                                         \
            GTEST_SKIP() << (result).substr(6)
