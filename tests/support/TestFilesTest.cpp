// The shared helpers that every file test leans on: a read never passes off a
// missing or unreadable file as an empty one, a write leaves exactly the bytes
// given, a listing reads one way, a temporary folder goes whatever the test did to
// it, and children started together run together.

#include "ChildRun.h"
#include "Privileges.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace siloma::test;

TEST(TestFiles, ReadGivesEveryByteOrSaysWhatLiesThere)
{
    const TempFolder folder;
    writeBytes(folder.file("nul.bin"), std::string("a\0b\r\n", 5));
    writeBytes(folder.file("shorter.txt"), "a longer text");
    writeBytes(folder.file("shorter.txt"), "short");
    ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0755), 0);

    EXPECT_EQ(readBytes(folder.file("nul.bin")), std::string("a\0b\r\n", 5));
    EXPECT_EQ(readBytes(folder.file("shorter.txt")), "short");
    EXPECT_EQ(readBytes(folder.file("gone.txt")), "<missing>");
    EXPECT_EQ(readBytes(folder.file("sub")), "<folder>");
    std::string unreadable;
    EXPECT_NONFATAL_FAILURE(unreadable = readBytes(folder.file("nul.bin/inside")), "the test cannot read");
    EXPECT_EQ(unreadable, "<unreadable: Not a directory>");
}

TEST(TestFiles, WriteThatCannotBeDoneThrowsWithTheReason)
{
    const TempFolder folder;
    try {
        writeBytes(folder.file("no-such-folder/file"), "x");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write " + folder.file("no-such-folder/file") + ": No such file or directory");
    }
}

TEST(TestFiles, ListingIsSortedWithHiddenNamesAndQuotesNamesWithBlanks)
{
    const TempFolder folder;
    for (const char* name : {"b.ini", ".hidden", "a b", "A"})
        writeBytes(folder.file(name), "");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{".hidden", "A", "a b", "b.ini"}));
    EXPECT_EQ(entriesOf(folder.path()), ".hidden A \"a b\" b.ini");
}

TEST(TestFiles, AFolderThatCannotBeListedIsAnErrorNotAnEmptyFolder)
{
    const TempFolder folder;
    writeBytes(folder.file("file"), "");
    EXPECT_THROW(entriesOf(folder.file("file")), std::filesystem::filesystem_error);
    EXPECT_THROW(entriesOf(folder.file("missing")), std::filesystem::filesystem_error);
}

// Without root's rights, for whom permission bits do not count.
TEST(TempFolder, IsRemovedEvenWithItsPermissionsTakenAway)
{
    const std::string result = runWithoutRootRights([] {
        std::string path;
        std::string made;
        {
            const TempFolder folder("siloma-removal");
            path = folder.path();
            struct stat status {};
            if (::stat(path.c_str(), &status) != 0)
                return std::string("not made");
            made = "mode " + std::to_string(status.st_mode & 07777);
            if (::mkdir(folder.file("closed").c_str(), 0755) != 0)
                return std::string("no inner folder");
            writeBytes(folder.file("closed/inside"), "x");
            if (::chmod(folder.file("closed").c_str(), 0) != 0 || ::chmod(path.c_str(), 0) != 0)
                return std::string("no chmod");
        }
        const bool left = std::filesystem::exists(std::filesystem::symlink_status(path));
        const bool named = path.starts_with(std::filesystem::temp_directory_path().string() + "/siloma-removal-");
        return made + (named ? ", named" : ", named otherwise: " + path) + (left ? ", left" : ", removed");
    });
    SILOMA_SKIP_IF_NO_CHILD(result);
    EXPECT_EQ(result, "mode 493, named, removed"); // 493 is 0755
}

// Each child waits for the other's byte: both succeed only when they run at once.
// (The wait is a bound for a child left alone, not a measure.)
TEST(ChildRun, ChildrenStartedTogetherRunTogether)
{
    int toFirst[2];
    int toSecond[2];
    ASSERT_EQ(::pipe(toFirst), 0);
    ASSERT_EQ(::pipe(toSecond), 0);
    const auto passBytes = [](int send, int receive) {
        return [send, receive] {
            char byte = 'x';
            pollfd ready{receive, POLLIN, 0};
            if (::write(send, &byte, 1) != 1 || ::poll(&ready, 1, 10000) != 1 || ::read(receive, &byte, 1) != 1)
                throw std::runtime_error("no byte from the other child");
            return std::string("met");
        };
    };
    RunningChild first = startInChild(passBytes(toSecond[1], toFirst[0]));
    RunningChild second = startInChild(passBytes(toFirst[1], toSecond[0]));
    for (const int end : {toFirst[0], toFirst[1], toSecond[0], toSecond[1]})
        ::close(end);
    const ChildOutcome one = first.finish(std::chrono::seconds(20));
    const ChildOutcome two = second.finish(std::chrono::seconds(20));
    EXPECT_TRUE(one.succeeded()) << one.describe();
    EXPECT_TRUE(two.succeeded()) << two.describe();
    EXPECT_EQ(one.output + " " + two.output, "met met");
}

// A child whose outcome is never collected does not outlive its object.
TEST(ChildRun, AChildNotFinishedIsKilledWithItsObject)
{
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    {
        const RunningChild child = startInChild([] {
            ::pause();
            return std::string("woke");
        });
    }
    ::close(held[1]);
    // The child held the write end: the pipe ends only once it is gone. (The wait
    // is a bound for a child left alive, not a measure.)
    pollfd ended{held[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ended, 1, 20000), 1) << "the child still runs";
    char byte = 0;
    EXPECT_EQ(::read(held[0], &byte, 1), 0);
    ::close(held[0]);
}

} // namespace
