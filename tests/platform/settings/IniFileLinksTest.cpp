// The settings object and symbolic links: followed to the file they name, which the
// write changes, as the reader follows them; refused as Linux refuses them in shared
// sticky folders.

#include "IniFile.h"
#include "Privileges.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using siloma::IniFile;
using namespace siloma::test;

namespace {

// A learner's file (home/.bashrc, theirs, mode 0644) and a folder that others share
// (shared, the test's own), in a temporary folder of their own.
struct LearnersFileAndSharedFolder {
    LearnersFileAndSharedFolder(uid_t learner, const std::string& content)
    {
        fs::create_directory(home);
        fs::create_directory(shared);
        writeBytes(target, content);
        if (::chown(home.c_str(), learner, learner) != 0 || ::chown(target.c_str(), learner, learner) != 0
            || ::chmod(target.c_str(), 0644) != 0)
            throw std::runtime_error("cannot give the learner their file");
    }
    TempFolder dir;
    const std::string home = dir.file("home");
    const std::string target = home + "/.bashrc";
    const std::string shared = dir.file("shared");
};

TEST(IniFileLinks, AreFollowedAndStayLinks)
{
    TempFolder dir;
    fs::create_directory(dir.file("a"));
    fs::create_directory(dir.file("b"));
    const std::string target = dir.file("b/real.ini");
    writeBytes(target, "[Main]\r\nSelected=0\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    fs::create_symlink("../b/real.ini", dir.file("a/middle.ini"));
    fs::create_symlink("middle.ini", dir.file("a/siloma.ini"));

    IniFile(dir.file("a/siloma.ini")).WriteInteger("Main", "Selected", 1);
    EXPECT_EQ(readBytes(target), "[Main]\r\nSelected=1\r\n");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_TRUE(fs::is_symlink(dir.file("a/siloma.ini")));
    EXPECT_EQ(fs::read_symlink(dir.file("a/siloma.ini")), "middle.ini");
    EXPECT_EQ(fs::read_symlink(dir.file("a/middle.ini")), "../b/real.ini");
    EXPECT_EQ(entriesOf(dir.file("a")), "middle.ini siloma.ini");
    EXPECT_EQ(entriesOf(dir.file("b")), "real.ini");

    // A link to a file not yet there creates its target.
    fs::create_symlink("created.ini", dir.file("a/dangling.ini"));
    IniFile(dir.file("a/dangling.ini")).WriteInteger("Main", "Show", 2);
    EXPECT_TRUE(fs::is_symlink(dir.file("a/dangling.ini")));
    EXPECT_EQ(readBytes(dir.file("a/created.ini")), "[Main]\nShow=2\n");

    // A loop of links can be neither read nor written.
    fs::create_symlink("loop2.ini", dir.file("a/loop1.ini"));
    fs::create_symlink("loop1.ini", dir.file("a/loop2.ini"));
    EXPECT_EQ(IniFile(dir.file("a/loop1.ini")).ReadInteger("Main", "Show", 0), 0);
    EXPECT_EQ(writeError(dir.file("a/loop1.ini"), "Show", 1), "Unable to write to " + dir.file("a/loop1.ini"));
}

// A link in a folder that is sticky and writable by everyone (/tmp) is followed only
// when it belongs to the learner or to the folder's owner, as Linux follows it with
// fs.protected_symlinks=1, whatever the machine's own setting: a link that another
// user planted there towards a file of the learner is neither read nor written. A
// second name (a hard link) that another user gave the learner's file there (where
// fs.protected_hardlinks=0 lets them) is not written either, unless the folder is
// the learner's own.
TEST(IniFileLinks, InAStickyFolderOnlyTheLearnersOrTheFolderOwnersLinksAreFollowed)
{
    SILOMA_SKIP_UNLESS_ROOT("links of another user than the learner, in a folder of a third");
    constexpr uid_t kLearner = 65534; // the child below runs as nobody
    enum class Link { ToFile, ToFolder, Hard };
    const struct {
        const char* name;
        unsigned folderMode;
        uid_t folderOwner;
        uid_t linkOwner; // of a symbolic link
        Link link;
        const char* outcome; // "followed" or "refused"
    } rows[] = {
        {"another user's link in a sticky shared folder", 01777, 0, 3000, Link::ToFile, "refused"},
        {"another user's link to a folder, in a sticky shared folder", 01777, 0, 3000, Link::ToFolder, "refused"},
        {"the learner's own link there", 01777, 0, kLearner, Link::ToFile, "followed"},
        {"the folder owner's link there", 01777, 0, 0, Link::ToFile, "followed"},
        {"another user's link in a shared folder that is not sticky", 0777, 0, 3000, Link::ToFile, "followed"},
        {"a hard link in a sticky shared folder of another", 01777, 0, 0, Link::Hard, "refused"},
        {"a hard link in the learner's own sticky shared folder", 01777, kLearner, 0, Link::Hard, "followed"},
        {"a hard link in a shared folder of another that is not sticky", 0777, 0, 0, Link::Hard, "followed"},
    };
    const std::string before = "# the learner's own file\n";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const LearnersFileAndSharedFolder places(kLearner, before);
        const std::string& home = places.home;
        const std::string& target = places.target;
        const std::string& shared = places.shared;
        ASSERT_EQ(::chown(shared.c_str(), row.folderOwner, row.folderOwner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), row.folderMode), 0);
        const std::string link = shared + (row.link == Link::ToFolder ? "/conf" : "/siloma.ini");
        const std::string name = row.link == Link::ToFolder ? "./conf/.bashrc" : "./siloma.ini";
        if (row.link == Link::Hard) {
            ASSERT_EQ(::link(target.c_str(), link.c_str()), 0);
        } else {
            fs::create_symlink(row.link == Link::ToFolder ? home : target, link);
            ASSERT_EQ(::lchown(link.c_str(), row.linkOwner, row.linkOwner), 0);
        }

        const std::string result = runWithoutRootRights([&] {
            if (::chdir(shared.c_str()) != 0)
                return std::string("cannot enter the shared folder");
            const std::int32_t read = IniFile(name).ReadInteger("Main", "Selected", 7);
            return std::to_string(read) + " / " + writeError(name, "Selected", 1);
        });
        SILOMA_SKIP_IF_NO_CHILD(result);
        EXPECT_EQ(fs::is_symlink(link), row.link != Link::Hard);
        if (std::string_view(row.outcome) == "refused") {
            EXPECT_EQ(result, "7 / Unable to write to " + name);
            EXPECT_EQ(readBytes(target), before);
        } else {
            EXPECT_EQ(result, "7 / no error");
            EXPECT_EQ(readBytes(target), "# the learner's own file\n[Main]\nSelected=1\n");
        }
        EXPECT_EQ(entriesOf(shared), row.link == Link::ToFolder ? "conf" : "siloma.ini");
        EXPECT_EQ(entriesOf(home), ".bashrc");
    }
}

} // namespace
