// The runners of Privileges.h: a child with root's rights passes permission bits on
// the test's own files, a child without them is stopped by them, whoever runs the
// tests. A runner that silently did neither would let other tests pass unchecked.

#include "Privileges.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using siloma::test::runAsRoot;
using siloma::test::runWithoutRootRights;

namespace {

// A temporary folder that lives as long as the test's object and supplies files of a chosen mode.
// It cannot be copied, since each copy's destructor would delete the same folder.
class PrivateFolder {
public:
    PrivateFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "siloma-privileges-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside pattern, so path_ can be taken from it only
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        // mkdtemp makes the folder with mode 0700. A child that became nobody could not pass
        // through it, and an open would then be refused because of the folder instead of the
        // file's own mode.
        fs::permissions(path_, fs::perms(0755));
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder()
    {
        // With an error code remove_all reports failure without throwing a filesystem error, which
        // must not leave a destructor.
        std::error_code error;
        fs::remove_all(path_, error);
    }

    std::string file(const char* name, mode_t mode) const
    {
        const std::string path = path_ + "/" + name;
        // The mode is set by chmod afterwards because the one given to open is cut by the umask.
        // O_EXCL makes a name used twice in one folder an error.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 || ::close(fd) != 0 || ::chmod(path.c_str(), mode) != 0)
            throw std::runtime_error("cannot make " + path);
        return path;
    }

private:
    std::string path_;
};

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
    PrivateFolder folder;
    const std::string readOnly = folder.file("read-only", 0444);
    // Mode 0444 denies writing to the owner as well, so the open succeeds only through root's
    // rights, whether real or those of the user namespace.
    const std::string result = runAsRoot([&] { return whoOpens(readOnly, O_WRONLY); });
    SILOMA_SKIP_IF_NO_CHILD(result);
    EXPECT_EQ(result, "uid 0, opened");
    EXPECT_EQ(::geteuid() == 0, siloma::test::runningAsRoot()) << "the child's identity reached the test";
}

TEST(Privileges, ChildWithoutRootRightsIsStoppedByPermissionBits)
{
    PrivateFolder folder;
    const std::string closed = folder.file("closed", 0);
    // Mode 0 shuts out the owner too, so the expected answer is the same for nobody and for the
    // test's own user.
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
