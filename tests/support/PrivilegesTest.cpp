// The runners of Privileges.h: a child with root's rights passes permission bits on
// the test's own files, a child without them is stopped by them, whoever runs the
// tests. A runner that silently did neither would let other tests pass unchecked.

#include "Privileges.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using siloma::test::runAsRoot;
using siloma::test::runWithoutRootRights;
using siloma::test::TempFolder;
using siloma::test::writeBytes;

namespace {

// A file of the test's own in folder, with mode.
std::string makeFile(const TempFolder& folder, const char* name, mode_t mode)
{
    const std::string path = folder.file(name);
    writeBytes(path, "");
    if (::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot set the mode of " + path);
    return path;
}

// "uid 0" or "not root", then what opening path with flags gave.
std::string whoOpens(const std::string& path, int flags)
{
    std::string answer = ::geteuid() == 0 ? "uid 0" : "not root";
    const int fd = ::open(path.c_str(), flags);
    if (fd >= 0) {
        ::close(fd);
        return answer + ", opened";
    }
    // Only EACCES counts as a refusal by permission bits; a missing file, for instance, must not
    // pass for one.
    return answer + (errno == EACCES ? ", refused" : ", failed otherwise");
}

TEST(Privileges, RootChildPassesPermissionBitsOnTheTestsOwnFiles)
{
    const TempFolder folder("siloma-privileges");
    const std::string readOnly = makeFile(folder, "read-only", 0444);
    const std::string result = runAsRoot([&] { return whoOpens(readOnly, O_WRONLY); });
    SILOMA_SKIP_IF_NO_CHILD(result);
    EXPECT_EQ(result, "uid 0, opened");
    EXPECT_EQ(::geteuid() == 0, siloma::test::runningAsRoot()) << "the child's identity reached the test";
}

TEST(Privileges, ChildWithoutRootRightsIsStoppedByPermissionBits)
{
    const TempFolder folder("siloma-privileges");
    const std::string closed = makeFile(folder, "closed", 0);
    const std::string result = runWithoutRootRights([&] { return whoOpens(closed, O_RDONLY); });
    SILOMA_SKIP_IF_NO_CHILD(result);
    EXPECT_EQ(result, "not root, refused");
}

TEST(Privileges, ChildThatThrowsGivesTheMessage)
{
    const auto body = []() -> std::string { throw std::runtime_error("no such setup"); };
    EXPECT_EQ(runWithoutRootRights(body), "error: no such setup");
    const std::string result = runAsRoot(body);
    // The skip check comes before the comparison, because where no root child can be made the body
    // never runs and its message cannot appear.
    SILOMA_SKIP_IF_NO_CHILD(result);
    EXPECT_EQ(result, "error: no such setup");
}

} // namespace
