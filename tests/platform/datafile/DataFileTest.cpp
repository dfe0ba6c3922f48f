// A file of the program's own data on real files in a temporary folder: read
// whole within its bound, replaced whole as the settings file is, moved aside
// without replacing anything.

#include "DataFile.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace siloma;
using namespace siloma::test;
using Status = DataFileContent::Status;

namespace {

// Checks reading, replacing and moving aside against real files, each test in a temporary folder
// of its own. The results are compared with what the file system itself shows: the bytes, the
// inode, the mode and the folder's entries. Failed writes are compared by the text of the
// exception they throw.
ino_t inodeOf(const std::string& path)
{
    struct stat status {};
    // EXPECT_EQ, because ASSERT_EQ cannot be used in a function that returns a value; the zeroed
    // struct makes the result 0 if stat fails.
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

// Only a std::runtime_error is turned into its text; another exception passes through and fails
// the test. A call that throws nothing gives "(no error)", so a missing error shows up in the
// comparison.
std::string messageOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace

TEST(DataFile, AMissingFileIsCreatedWithTheBytesAndReadBack)
{
    TempFolder folder;
    const std::string name = folder.file("siloma-progress.ini");
    EXPECT_EQ(readDataFile(name, 100).status, Status::Missing);
    writeDataFile(name, "siloma-progress 1\nend\n");
    EXPECT_EQ(readBytes(name), "siloma-progress 1\nend\n");
    const DataFileContent content = readDataFile(name, 100);
    EXPECT_EQ(content.status, Status::Read);
    EXPECT_EQ(content.bytes, "siloma-progress 1\nend\n");
    // The data file must be the only entry: a temporary file left behind would be listed too.
    EXPECT_EQ(entriesOf(folder.path()), "siloma-progress.ini");
}

TEST(DataFile, AnOwnFileIsReplacedInOneStepKeepingItsMode)
{
    TempFolder folder;
    const std::string name = folder.file("data");
    // Much longer than the five bytes written next, so any remainder of the old content would
    // show.
    writeBytes(name, std::string(5000, 'x'));
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    const ino_t before = inodeOf(name);
    writeDataFile(name, "short");
    EXPECT_EQ(readBytes(name), "short");
    EXPECT_NE(inodeOf(name), before) << "a new file renamed over the old one";
    struct stat status {};
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(folder.path()), "data");
}

TEST(DataFile, ReadingStopsAtTheBound)
{
    TempFolder folder;
    const std::string name = folder.file("data");
    writeBytes(name, std::string(64, 'a'));
    // The bound is inclusive: 64 bytes fit a bound of 64, while 63 gives TooLarge and no bytes at
    // all, not the first 63.
    EXPECT_EQ(readDataFile(name, 64).status, Status::Read);
    EXPECT_EQ(readDataFile(name, 63).status, Status::TooLarge);
    EXPECT_EQ(readDataFile(name, 63).bytes, "");
}

TEST(DataFile, AFolderInItsPlaceIsNeitherReadNorWritten)
{
    TempFolder folder;
    const std::string name = folder.file("data");
    ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
    EXPECT_EQ(readDataFile(name, 100).status, Status::Unreadable);
    EXPECT_EQ(messageOf([&] { writeDataFile(name, "x"); }), "Unable to write to " + name);
    EXPECT_TRUE(fs::is_directory(name));
}

// Another name for the same file: replacing one name would part the two.
TEST(DataFile, AFileWithAnotherLinkIsLeftAsItIs)
{
    TempFolder folder;
    const std::string name = folder.file("data");
    writeBytes(name, "old");
    ASSERT_EQ(::link(name.c_str(), folder.file("other").c_str()), 0);
    EXPECT_EQ(messageOf([&] { writeDataFile(name, "new"); }),
              "Unable to write to " + name + " (it is not a file this program can replace as it is)");
    EXPECT_EQ(readBytes(name), "old");
    // Equal inodes show that both names still lead to one file.
    EXPECT_EQ(inodeOf(name), inodeOf(folder.file("other")));
}

TEST(DataFile, MovedAsideUnderAFreeNameReplacingNothing)
{
    TempFolder folder;
    const std::string name = folder.file("p.ini");
    writeBytes(name + ".damaged", "kept before");
    writeBytes(name, "first");
    // The plain suffix is taken, so numbering starts at 2; the next move finds that taken as well
    // and gets 3.
    EXPECT_EQ(moveAside(name), name + ".damaged-2");
    writeBytes(name, "second");
    EXPECT_EQ(moveAside(name), name + ".damaged-3");
    EXPECT_FALSE(fs::exists(name));
    EXPECT_EQ(readBytes(name + ".damaged"), "kept before");
    EXPECT_EQ(readBytes(name + ".damaged-2"), "first");
    EXPECT_EQ(readBytes(name + ".damaged-3"), "second");
    // The second move took the file away, so there is nothing at this name; that gives an empty
    // string, not an exception.
    EXPECT_EQ(moveAside(name), "") << "nothing to move";
}
