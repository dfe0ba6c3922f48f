// The settings file stays the file it was: replaced in one step only when the new file
// can be what the old one was (owner, group, mode, extended attributes and access
// lists, a single name), else written in place; a failure leaves every byte.

#include "IniFile.h"
#include "PrivateFileSystem.h"
#include "Privileges.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using siloma::IniFile;
using namespace siloma::test;

namespace {

struct FileIdentity {
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    unsigned mode = 0;
    nlink_t links = 0;
};

std::optional<FileIdentity> identityOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_ino, status.st_uid, status.st_gid, status.st_mode & 07777u, status.st_nlink};
}

// How a row's write runs: as the test's own user, as another user, or in a private
// file system that is full.
enum class Writer { Self, Nobody, GroupMember, OnFullDisk };

const std::string kBefore = "[Main]\nShow=1\n";
// 4096 bytes: the key line added needs a page that a full disk does not have.
const std::string kPageSized = "[Main]\nShow=1\n;" + std::string(4080, '-') + "\n";

struct KeepRow {
    const char* name; // the test's name
    std::string content;
    unsigned mode;
    Writer writer;
    bool hardLink;       // a second name for the file
    bool lockedFolder;   // the folder takes no new file (mode 0555)
    const char* outcome; // "replaced", "in place" or "error"
    std::string after;   // the file after a write that succeeds
};

class KeepsTheFileWhatItWas : public ::testing::TestWithParam<KeepRow> {};

// A file the process owns, alone, in a folder it may write to is replaced in one
// step; any other is written in place, keeping its owner, group, mode and links; a
// write the file's bits forbid fails for root too; a failure leaves every byte.
TEST_P(KeepsTheFileWhatItWas, AfterAWrite)
{
    const KeepRow& row = GetParam();
    const bool root = ::geteuid() == 0;
    if (row.writer == Writer::GroupMember) {
        SILOMA_SKIP_UNLESS_ROOT("a file of another owner, written by a member of its group");
    }
    TempFolder dir;
    const std::string folder = dir.file("folder");
    fs::create_directory(folder);
    const std::string path = folder + "/siloma.ini";
    // Each step that must run where the write runs (another user, a private mount).
    const auto write = [&]() -> std::string {
        if (row.writer == Writer::OnFullDisk) {
            const std::string missing = mountPrivateFileSystem(folder, "64k");
            if (!missing.empty())
                return "skip: no private file system (" + missing + ")";
        }
        writeBytes(path, row.content);
        ::chmod(path.c_str(), row.mode);
        if (row.hardLink)
            ::link(path.c_str(), (folder + "/other.ini").c_str());
        if (row.writer == Writer::OnFullDisk)
            fillFileSystem(folder + "/filler");
        if (row.writer == Writer::GroupMember) {
            ::chown(path.c_str(), 1000, 2000);
            ::chmod(folder.c_str(), 0777);
        }
        if (row.writer == Writer::Nobody && root) {
            ::chown(path.c_str(), 65534, 65534);
            ::chmod(folder.c_str(), 0777);
        }
        const std::optional<FileIdentity> identity = identityOf(path);
        if (row.lockedFolder)
            ::chmod(folder.c_str(), 0555);
        const auto act = [&] { return writeError(path, "Selected", 1); };
        std::string result = row.writer == Writer::GroupMember ? runAsUser(3000, 3000, {2000}, act)
                             : row.writer == Writer::Nobody    ? runWithoutRootRights(act)
                                                               : act();
        ::chmod(folder.c_str(), 0755);
        const std::optional<FileIdentity> after = identityOf(path);
        if (!identity || !after)
            return "file missing";
        const bool sameIdentity = identity->inode == after->inode && identity->owner == after->owner
                                  && identity->group == after->group && identity->mode == after->mode
                                  && identity->links == after->links;
        result += sameIdentity ? " / same file" : identity->mode == after->mode ? " / replaced" : " / mode changed";
        result += " / " + std::to_string(after->links) + " links";
        result += " / " + (readBytes(path) == row.content ? std::string("unchanged") : readBytes(path));
        if (row.hardLink)
            result += readBytes(folder + "/other.ini") == readBytes(path) ? " / both names" : " / names differ";
        std::vector<std::string> entries = namesIn(folder);
        std::erase(entries, "filler");
        result += " / " + std::to_string(entries.size()) + " entries";
        return result;
    };
    const bool inChild = row.writer == Writer::OnFullDisk;
    const std::string result = inChild ? runInChild(write) : write();
    if (result.starts_with("skip: "))
        GTEST_SKIP() << result.substr(6);
    const std::string links = row.hardLink ? " / 2 links" : " / 1 links";
    const std::string names = row.hardLink ? " / both names" : "";
    const std::string entries = row.hardLink ? " / 2 entries" : " / 1 entries";
    if (std::string_view(row.outcome) == "error")
        EXPECT_EQ(result, "Unable to write to " + path + " / same file" + links + " / unchanged" + names + entries);
    else if (std::string_view(row.outcome) == "in place")
        EXPECT_EQ(result, "no error / same file" + links + " / " + row.after + names + entries);
    else
        EXPECT_EQ(result, "no error / replaced" + links + " / " + row.after + names + entries);
}

const std::string kAfter = "[Main]\nShow=1\nSelected=1\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, KeepsTheFileWhatItWas,
    ::testing::Values(
        KeepRow{"own_file_replaced_in_one_step", kBefore, 0640, Writer::Self, false, false, "replaced", kAfter},
        KeepRow{"hard_link_written_in_place_both_names_see_it", kBefore, 0644, Writer::Self, true, false, "in place",
                kAfter},
        KeepRow{"group_member_writes_another_owners_file_in_place", kBefore, 0664, Writer::GroupMember, false, false,
                "in place", kAfter},
        KeepRow{"folder_that_takes_no_new_file_written_in_place", kBefore, 0644, Writer::Nobody, false, true,
                "in place", kAfter},
        KeepRow{"read_only_file_root_included", kBefore, 0444, Writer::Self, false, false, "error", ""},
        KeepRow{"read_only_file_of_an_unprivileged_writer", kBefore, 0444, Writer::Nobody, false, false, "error", ""},
        KeepRow{"full_disk_during_an_in_place_write", kPageSized, 0644, Writer::OnFullDisk, true, false, "error", ""}),
    [](const ::testing::TestParamInfo<KeepRow>& info) { return std::string(info.param.name); });

// In a set-group-ID folder a new file takes the folder's group, not the writer's: the
// replacement is checked on the new file and given the old file's group, so the
// learner's file keeps its group (or, where that cannot be, is written in place).
TEST(IniFileIdentity, ASetGroupIdFolderDoesNotChangeTheFilesGroup)
{
    SILOMA_SKIP_UNLESS_ROOT("a folder of a group that the file does not have");
    const struct {
        const char* name;
        uid_t learner; // 0: the test itself; 65534: the user nobody, in a child
        gid_t group;   // the file's group
    } rows[] = {
        {"root's file", 0, 0},
        {"an ordinary user's file", 65534, 65534},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder dir;
        const std::string folder = dir.file("shared");
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 0, 2000), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 02777), 0);
        const std::string path = folder + "/siloma.ini";
        writeBytes(path, "[Main]\nSelected=0\n");
        ASSERT_EQ(::chown(path.c_str(), row.learner, row.group), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        const auto act = [&] { return writeError(path, "Selected", 1); };
        const std::string result = row.learner == 0 ? act() : runWithoutRootRights(act);
        SILOMA_SKIP_IF_NO_CHILD(result);
        EXPECT_EQ(result, "no error");
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, row.learner);
        EXPECT_EQ(status.st_gid, row.group);
        EXPECT_EQ(status.st_mode & 07777u, 0640u);
        EXPECT_EQ(readBytes(path), "[Main]\nSelected=1\n");
        EXPECT_EQ(entriesOf(folder), "siloma.ini");
    }
}

// An access list: the file's owner may read and write, the user 4321 may read, as
// the system stores it (version 2; tag, permissions, id for each entry).
std::string accessListGivingUser4321Read()
{
    const auto entry = [](unsigned tag, unsigned permissions, unsigned id) {
        const unsigned char bytes[8] = {static_cast<unsigned char>(tag),         static_cast<unsigned char>(tag >> 8),
                                        static_cast<unsigned char>(permissions), 0,
                                        static_cast<unsigned char>(id),          static_cast<unsigned char>(id >> 8),
                                        static_cast<unsigned char>(id >> 16),    static_cast<unsigned char>(id >> 24)};
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    };
    constexpr unsigned kUndefined = 0xFFFFFFFFu;
    return std::string("\x02\0\0\0", 4) + entry(0x01, 6, kUndefined) + entry(0x02, 4, 4321) + entry(0x04, 4, kUndefined)
           + entry(0x10, 4, kUndefined) + entry(0x20, 4, kUndefined);
}

// Extended attributes of the learner's file, its access list among them, are still
// there after a write.
TEST(IniFileIdentity, ExtendedAttributesAndAccessListsAreKept)
{
    const struct {
        const char* name;
        const char* attribute;
        std::string value;
    } rows[] = {
        {"a user attribute", "user.siloma.note", "kept"},
        {"an access list", "system.posix_acl_access", accessListGivingUser4321Read()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder dir;
        const std::string path = dir.file("siloma.ini");
        writeBytes(path, "[Main]\nSelected=0\n");
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        if (::setxattr(path.c_str(), row.attribute, row.value.data(), row.value.size(), 0) != 0)
            GTEST_SKIP() << "the temporary folder's file system takes no " << row.attribute << ": "
                         << std::strerror(errno);
        IniFile(path).WriteInteger("Main", "Selected", 1);
        EXPECT_EQ(readBytes(path), "[Main]\nSelected=1\n");
        std::string value(256, '\0');
        const ssize_t size = ::getxattr(path.c_str(), row.attribute, value.data(), value.size());
        ASSERT_GE(size, 0) << row.attribute << " was dropped: " << std::strerror(errno);
        value.resize(static_cast<std::size_t>(size));
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
    }
}

// A folder's default access list is inherited by every new file made in it, the
// replacement too: the learner's file, which had none, must not gain one (here one
// that lets the user 4321 read it).
TEST(IniFileIdentity, AnAccessListTheNewFileInheritsIsRemoved)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "[Main]\nSelected=0\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string list = accessListGivingUser4321Read();
    if (::setxattr(dir.path().c_str(), "system.posix_acl_default", list.data(), list.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system takes no default access list: " << std::strerror(errno);
    const std::optional<FileIdentity> before = identityOf(path);
    ASSERT_TRUE(before);

    IniFile(path).WriteInteger("Main", "Selected", 1);
    EXPECT_EQ(readBytes(path), "[Main]\nSelected=1\n");
    const std::optional<FileIdentity> after = identityOf(path);
    ASSERT_TRUE(after);
    EXPECT_NE(after->inode, before->inode) << "written in place: the replacement was not tried";
    EXPECT_EQ(after->mode, 0640u);
    char value[256];
    EXPECT_EQ(::getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value), -1);
    EXPECT_EQ(errno, ENODATA) << "the file has an access list now";
    EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
}

} // namespace
