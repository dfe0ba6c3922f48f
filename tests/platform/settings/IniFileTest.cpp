// The settings object on real files: reading whole files of any size and kind, and
// writes that keep every other byte and the file itself.

#include "IniFile.h"
#include "PrivateFileSystem.h"
#include "Privileges.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using siloma::IniFile;
using namespace siloma::test;

namespace {

// ---- Reading files ---------------------------------------------------------------

TEST(IniFileRead, MissingFileSectionOrKeyGivesTheDefault)
{
    // The defaults differ from anything the files hold, so a wrong match cannot pass for a
    // default: Selected exists only as 1 in [Other], and the lookup in [Main] must still give 2.
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", 2), 2);
    // Here the parent folders are missing too, which must end in the default just like a missing
    // file and not in an exception.
    EXPECT_EQ(IniFile(dir.file("no/such/folder.ini")).ReadInteger("Main", "Show", 0), 0);
    EXPECT_FALSE(fs::exists(path)) << "reading must not create the file";

    writeBytes(path, "[Main]\nShow=1\n[Other]\nSelected=1\n");
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", 2), 2);
    // Section and key names match without regard to case, so "main" and "SHOW" find [Main] and
    // Show.
    EXPECT_EQ(IniFile(path).ReadInteger("main", "SHOW", 0), 1);
    EXPECT_EQ(IniFile(path).ReadInteger("Absent", "Show", 0), 0);
}

TEST(IniFileRead, FolderFifoAndDeviceReadAsEmptyWithoutWaiting)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo.ini");
    // Nobody ever opens the write end. A plain blocking open for reading would wait for a writer
    // and hang the test, so merely returning is part of what is checked.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    EXPECT_EQ(IniFile(fifo).ReadInteger("Main", "Selected", 2), 2);
    EXPECT_EQ(IniFile(dir.path()).ReadInteger("Main", "Selected", 2), 2);
    // This device delivers bytes without end, so a loop that reads until end of file would never
    // finish. The file type has to decide before the content does.
    EXPECT_EQ(IniFile("/dev/zero").ReadInteger("Main", "Selected", 2), 2);
}

// Lines cut between two reads of the file (64 KiB each) read as whole lines.
TEST(IniFileRead, LinesCutBetweenReadsAreWhole)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    constexpr std::size_t kChunk = 64 * 1024;
    for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
        // The range moves the 64 KiB boundary one byte at a time over what follows the filler.
        // With CR LF, filler kChunk - 30 puts the cut 30 bytes after the filler, between "Show"
        // and "=1"; kChunk - 1 puts it between CR and LF; kChunk + 2 leaves it inside the comment
        // line.
        for (std::size_t filler = kChunk - 30; filler <= kChunk + 2; ++filler) {
            SCOPED_TRACE("filler " + std::to_string(filler) + ", line end size " + std::to_string(lineEnd.size()));
            // The semicolon counts towards the filler, so the comment line is exactly filler bytes
            // long before its line end.
            const std::string file = ";" + std::string(filler - 1, '-') + lineEnd + "[Main]" + lineEnd + "Selected=12345"
                                     + lineEnd + "Show=1" + lineEnd;
            writeBytes(path, file);
            // A line cut in two would give a shortened number such as 123, or no key at all and so
            // -1. The five digits make a cut inside the value visible.
            EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", -1), 12345);
            EXPECT_EQ(IniFile(path).ReadInteger("Main", "Show", -1), 1);
        }
    }
}

// The whole file is read, however far into it the section lies; a file that grows
// past the first reads of it is still read to its end.
TEST(IniFileRead, ReadsTheWholeFile)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    // One filler is a single comment line of 20 MiB, so neither the file size nor the length of a
    // line may be capped.
    const std::string filler = ";" + std::string(20 * 1024 * 1024, '-') + "\n";
    // Show lies behind the first filler and Selected behind the second, in the same section.
    // Selected also ends the file without a line end, so the last bytes must count as a line.
    writeBytes(path, "[Other]\n" + filler + "[Main]\nShow=1\n" + filler + "Selected=12345");
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Show", -1), 1);
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", -1), 12345);
}

// ---- Writing ---------------------------------------------------------------------

struct Write {
    const char* key;
    std::int32_t value;
};

TEST(IniFileWrite, ChangesOnlyTheKeyLineOrAddsWhatIsMissing)
{
    const std::string nines(3000, '9');
    // A replacement touches only the value: blanks around it stay, so "Show=  " becomes "Show=2
    // ". An added key goes behind the last line of its section that is not blank. Added lines use
    // the line end the file already has, and a last line without one gets it first:
    // "[Other]\r\nk=v" continues with "\r\n[Main]\r\n".
    const struct {
        const char* name;
        std::optional<std::string> before; // nullopt: no file
        // The writes run in this order on the same file, and each builds on the bytes the one
        // before left. In the first row Selected creates the file and the section, and Show is
        // then added below it.
        std::vector<Write> writes;
        // The complete expected file, compared byte for byte, so a changed line end or a lost byte
        // order mark fails the row.
        std::string after;
    } cases[] = {
        {"new file", std::nullopt, {{"Selected", 2}, {"Show", 0}}, "[Main]\nSelected=2\nShow=0\n"},
        {"empty file", "", {{"Selected", 1}}, "[Main]\nSelected=1\n"},
        {"CR LF file with other sections, comments and blank lines",
         "; settings\r\n\r\n[Other]\r\nSelected=5\r\n\r\n[Main]\r\n  show = 1  \r\n; note\r\nselected=\"0\" \r\n\r\n[Last]\r\nx=y",
         {{"Selected", 1}, {"Show", 2}},
         "; settings\r\n\r\n[Other]\r\nSelected=5\r\n\r\n[Main]\r\n  show = 2  \r\n; note\r\nselected=1 \r\n\r\n[Last]\r\nx=y"},
        {"key added after the section's last line, before its blank lines",
         "[Main]\nSelected=1\n\n\n[Other]\nk=v\n", {{"Show", 2}},
         "[Main]\nSelected=1\nShow=2\n\n\n[Other]\nk=v\n"},
        {"section appended to a file without final line end", "[Other]\r\nk=v", {{"Selected", 2}, {"Show", 0}},
         "[Other]\r\nk=v\r\n[Main]\r\nSelected=2\r\nShow=0\r\n"},
        {"key matched without case keeps its spelling", "[ mAIN ]\nSELECTED = 0\n", {{"Selected", 1}},
         "[ mAIN ]\nSELECTED = 1\n"},
        {"only the first of duplicate keys and sections", "[Main]\nSelected=0\nSelected=0\n[Main]\nSelected=0\n",
         {{"Selected", 1}}, "[Main]\nSelected=1\nSelected=0\n[Main]\nSelected=0\n"},
        {"key of the second Main section goes to the first", "[Main]\nA=1\n[Main]\nShow=1\n", {{"Show", 2}},
         "[Main]\nA=1\nShow=2\n[Main]\nShow=1\n"},
        {"header on the last line without line end", "[Main]", {{"Selected", 2}}, "[Main]\nSelected=2\n"},
        {"key on the last line without line end", "[Main]\r\nSelected=0", {{"Show", 1}},
         "[Main]\r\nSelected=0\r\nShow=1\r\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[Main]\r\nSelected=0\r\n", {{"Selected", 1}},
         "\xEF\xBB\xBF[Main]\r\nSelected=1\r\n"},
        {"lone CR line ends", "[Main]\rSelected=0\r", {{"Show", 1}}, "[Main]\rSelected=0\rShow=1\r"},
        {"quoted and empty values replaced", "[Main]\nSelected=\"1\"\nShow=  \n", {{"Selected", 0}, {"Show", 2}},
         "[Main]\nSelected=0\nShow=2  \n"},
        {"a line without '=' is the key: it gets the value", "[Main]\n Selected \nSelected=0\n", {{"Selected", 1}},
         "[Main]\n Selected=1 \nSelected=0\n"},
        {"long value replaced whole", "[Main]\nSelected=" + nines + "\n", {{"Selected", 1}}, "[Main]\nSelected=1\n"},
        {"negative value", "[Main]\nShow=0\n", {{"Show", -5}}, "[Main]\nShow=-5\n"},
    };
    TempDir dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own folder, so the listing at the end of the row shows just what that
        // row left behind.
        const std::string folder = dir.file(std::to_string(number++));
        fs::create_directory(folder);
        const std::string path = folder + "/siloma.ini";
        if (c.before)
            writeBytes(path, *c.before);
        // One object serves all writes and the reads after them, so it must not answer from
        // content it saw before a write.
        IniFile settings(path);
        for (const Write& w : c.writes)
            settings.WriteInteger("Main", w.key, w.value);
        EXPECT_EQ(readBytes(path), c.after);
        // Reading back checks that the reader and the writer pick the same line when keys or
        // sections are duplicated. No row writes -77, so getting it means that the key was not
        // found.
        for (const Write& w : c.writes)
            EXPECT_EQ(settings.ReadInteger("Main", w.key, -77), w.value);
        EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"siloma.ini"}) << "a temporary file was left";
    }
}

TEST(IniFileWrite, RelativeNameIsTakenInTheCurrentFolder)
{
    TempDir dir;
    // The current folder belongs to the whole process. It is put back before the expectations, so
    // later tests and the removal of the temporary folder do not run from inside it.
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    IniFile("./siloma.ini").WriteInteger("Main", "Selected", 1);
    const std::string written = readBytes(dir.file("siloma.ini"));
    // A folder now takes the file's name, which makes the next write fail.
    fs::remove(dir.file("siloma.ini"));
    fs::create_directory(dir.file("siloma.ini"));
    const std::string error = writeError("./siloma.ini", "Selected", 1);
    fs::current_path(previous);

    EXPECT_EQ(written, "[Main]\nSelected=1\n");
    // The message repeats the name as the caller gave it, with "./", and not a resolved absolute
    // path.
    EXPECT_EQ(error, "Unable to write to ./siloma.ini");
}

TEST(IniFileWrite, PermissionBitsAndOwnerAreKept)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "[Main]\nSelected=0\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // Giving a file to another owner needs root, so the owner and group are checked only then. The
    // mode is checked for every user.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    // As root this writes a file owned by someone else. Putting a fresh file in its place would
    // make root the owner, unless the owner were set again.
    IniFile(path).WriteInteger("Main", "Selected", 1);
    EXPECT_EQ(readBytes(path), "[Main]\nSelected=1\n");
    EXPECT_EQ(modeOf(path), 0640u);
    if (root) {
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65534u);
    }

    // A new file gets the mode of any new file of the process.
    const mode_t previous = ::umask(027);
    // The usual creation mode 0666 without the bits of umask 027 gives 0640. A temporary file
    // created with private bits and renamed as it is would show 0600 here.
    IniFile(dir.file("new.ini")).WriteInteger("Main", "Selected", 1);
    ::umask(previous);
    EXPECT_EQ(modeOf(dir.file("new.ini")), 0640u);
    // This stands last because a skip leaves the test: the checks that need no root have run by
    // then.
    SILOMA_SKIP_UNLESS_ROOT("a file of another owner and group, to check that they are kept (the mode was checked)");
}

TEST(IniFileWrite, SymbolicLinksAreFollowedAndStayLinks)
{
    TempDir dir;
    fs::create_directory(dir.file("a"));
    fs::create_directory(dir.file("b"));
    const std::string target = dir.file("b/real.ini");
    writeBytes(target, "[Main]\r\nSelected=0\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // Both link texts are relative and must be resolved from the folder of the link, not from the
    // current folder. The chain is a/siloma.ini, a/middle.ini, b/real.ini, so the second step also
    // changes folder.
    fs::create_symlink("../b/real.ini", dir.file("a/middle.ini"));
    fs::create_symlink("middle.ini", dir.file("a/siloma.ini"));

    IniFile(dir.file("a/siloma.ini")).WriteInteger("Main", "Selected", 1);
    EXPECT_EQ(readBytes(target), "[Main]\r\nSelected=1\r\n");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_TRUE(fs::is_symlink(dir.file("a/siloma.ini")));
    EXPECT_EQ(fs::read_symlink(dir.file("a/siloma.ini")), "middle.ini");
    EXPECT_EQ(fs::read_symlink(dir.file("a/middle.ini")), "../b/real.ini");
    // Both folders are listed, as a temporary file could have been left beside the link or beside
    // its target.
    EXPECT_EQ(entriesOf(dir.file("a")), (std::vector<std::string>{"middle.ini", "siloma.ini"}));
    EXPECT_EQ(entriesOf(dir.file("b")), std::vector<std::string>{"real.ini"});

    // A link to a file not yet there creates its target.
    fs::create_symlink("created.ini", dir.file("a/dangling.ini"));
    // The target name has no folder part, so the new file must appear in a, next to the link.
    IniFile(dir.file("a/dangling.ini")).WriteInteger("Main", "Show", 2);
    EXPECT_TRUE(fs::is_symlink(dir.file("a/dangling.ini")));
    EXPECT_EQ(readBytes(dir.file("a/created.ini")), "[Main]\nShow=2\n");

    // A loop of links can be neither read nor written.
    fs::create_symlink("loop2.ini", dir.file("a/loop1.ini"));
    fs::create_symlink("loop1.ini", dir.file("a/loop2.ini"));
    // Resolving the loop fails, which a read treats like a missing file and a write reports as an
    // error. Following links by hand without a limit would never return here.
    EXPECT_EQ(IniFile(dir.file("a/loop1.ini")).ReadInteger("Main", "Show", 0), 0);
    EXPECT_EQ(writeError(dir.file("a/loop1.ini"), "Show", 1), "Unable to write to " + dir.file("a/loop1.ini"));
}

// ---- Write failures --------------------------------------------------------------

TEST(IniFileWriteFailure, NonRegularFileInPlaceOfTheFileIsAWriteError)
{
    TempDir dir;
    const std::string folder = dir.file("siloma.ini");
    fs::create_directory(folder);
    // The folder is not empty, so the listing below can show that its content survived as well.
    writeBytes(folder + "/inside", "x");
    EXPECT_EQ(writeError(folder, "Selected", 1), "Unable to write to " + folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"inside"});

    const std::string fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // Two wrong ways are covered: opening the FIFO for writing could wait for a reader that never
    // comes, and renaming a regular file onto it would succeed and destroy it. The type check that
    // follows catches the second.
    EXPECT_EQ(writeError(fifo, "Selected", 1), "Unable to write to " + fifo);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"fifo.ini", "siloma.ini"}));

    // A device (a private copy of /dev/null, where this process may make one) reads as
    // empty and is not replaced by a file.
    const std::string device = dir.file("device.ini");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root (" << std::strerror(errno)
                     << "); the folder and the FIFO were checked";
    EXPECT_EQ(IniFile(device).ReadInteger("Main", "Selected", 2), 2);
    // Opening the device and writing to it would succeed while the value is lost, so the write has
    // to be refused because of the file type.
    EXPECT_EQ(writeError(device, "Selected", 1), "Unable to write to " + device);
    EXPECT_TRUE(fs::is_character_file(device));
}

// Whether the unprivileged user may create files in folder (the setup under test).
bool canCreateIn(const std::string& folder)
{
    // This must run inside the process that has given up its rights, since root could create the
    // file whatever the folder's bits say.
    const std::string probe = folder + "/probe";
    // O_EXCL makes the call fail if the name is already there, so true means that a new file
    // really was created. It is removed again and does not show up in the later listings.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

TEST(IniFileWriteFailure, ReadOnlyFileIsLeftUnchanged)
{
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0); // the folder itself is writable
    const std::string path = dir.file("siloma.ini");
    const std::string before = "[Main]\r\nSelected=1\r\nShow=2\r\n";
    writeBytes(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

    // Root is not held back by mode bits, so the attempt runs without privileges. The string
    // carries the value read and the write error back in one result.
    const std::string result = runUnprivileged([&] {
        // Without this check a folder the user cannot reach would give the same write error, and
        // the test would pass without having tried the read-only bit.
        if (!canCreateIn(dir.path()))
            return std::string("skip: the folder cannot be written by the unprivileged user");
        const std::int32_t read = IniFile(path).ReadInteger("Main", "Show", 0);
        return std::to_string(read) + " " + writeError(path, "Selected", 0);
    });
    if (result.starts_with("skip"))
        GTEST_SKIP() << result;
    // The leading 2 is Show as stored in the file, not the default 0: reading works and only the
    // write is refused. Renaming a new file over this one would need nothing but the writable
    // folder, so the file's own bits must be respected separately.
    EXPECT_EQ(result, "2 Unable to write to " + path);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(modeOf(path), 0444u);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"siloma.ini"});
}

TEST(IniFileWriteFailure, UnreadableFileReadsAsDefaultAndIsLeftUnchanged)
{
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir.file("siloma.ini");
    const std::string before = "[Main]\nSelected=1\n";
    writeBytes(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0); // writable but not readable: its bytes cannot be kept

    // The file could be opened for writing and the folder takes new files, so nothing but the
    // missing read permission stands in the way. Going on as if the file were empty would wipe its
    // other content.
    const std::string result = runUnprivileged([&] {
        if (!canCreateIn(dir.path()))
            return std::string("skip: the folder cannot be written by the unprivileged user");
        const std::int32_t read = IniFile(path).ReadInteger("Main", "Selected", 2);
        return std::to_string(read) + " " + writeError(path, "Selected", 0);
    });
    if (result.starts_with("skip"))
        GTEST_SKIP() << result;
    // Here the leading 2 is the default. The file holds 1, so a 1 would mean that it had been read
    // after all.
    EXPECT_EQ(result, "2 Unable to write to " + path);
    EXPECT_EQ(modeOf(path), 0200u);
    // Only root reads past the missing read bit; the owner gives it back to check.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"siloma.ini"});
}

// ---- The file stays what it was -------------------------------------------------

struct FileIdentity {
    // A file written in place keeps its inode, while one renamed over the old name brings its own.
    // This is what tells the two ways of writing apart.
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    // Only the permission bits with set-user-ID, set-group-ID and sticky; the file type is masked
    // out.
    unsigned mode = 0;
    // Replacing one name of a hard-linked file would separate the names and drop this count from 2
    // to 1.
    nlink_t links = 0;
};

// Follows symbolic links, and gives nullopt whenever stat fails, so a vanished file is reported
// instead of being compared as zeros.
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

// A file the process owns, alone, in a folder it may write to is replaced in one
// step; any other is written in place, keeping its owner, group, mode and links; a
// write the file's bits forbid fails for root too; a failure leaves every byte.
TEST(IniFileWrite, KeepsTheFileWhatItWas)
{
    const bool root = ::geteuid() == 0;
    // These are 14 bytes. The larger content adds a semicolon, 4080 dashes and a line end to them:
    // 14 + 1 + 4080 + 1 = 4096.
    const std::string before = "[Main]\nShow=1\n";
    // 4096 bytes: the key line added needs a page that a full disk does not have.
    const std::string pageSized = before + ";" + std::string(4096 - before.size() - 2, '-') + "\n";
    const struct {
        const char* name;
        std::string content;
        unsigned mode;
        Writer writer;
        bool hardLink;      // a second name for the file
        bool lockedFolder;  // the folder takes no new file (mode 0555)
        const char* outcome; // "replaced", "in place" or "error"
    } rows[] = {
        {"own file: replaced in one step", before, 0640, Writer::Self, false, false, "replaced"},
        {"hard link: written in place, both names see it", before, 0644, Writer::Self, true, false, "in place"},
        {"group member writes another owner's file in place", before, 0664, Writer::GroupMember, false, false, "in place"},
        {"folder that takes no new file: written in place", before, 0644, Writer::Nobody, false, true, "in place"},
        {"read-only file, root included", before, 0444, Writer::Self, false, false, "error"},
        {"read-only file of an unprivileged writer", before, 0444, Writer::Nobody, false, false, "error"},
        {"full disk during an in-place write", pageSized, 0644, Writer::OnFullDisk, true, false, "error"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Only this row needs files of foreign owners. The loop goes on with the next row, where
        // GTEST_SKIP would end the whole test.
        if (!root && (row.writer == Writer::GroupMember)) {
            std::cout << "[ SKIPPED  ] " << row.name << ": needs root to make files of other owners\n";
            continue;
        }
        TempDir dir;
        const std::string folder = dir.file("folder");
        fs::create_directory(folder);
        const std::string path = folder + "/siloma.ini";
        // Each step that must run where the write runs (another user, a private mount).
        const auto write = [&]() -> std::string {
            // The mount has to come before the file is made, or the file would lie hidden beneath
            // it. From here on the folder's content is that of the private file system.
            if (row.writer == Writer::OnFullDisk) {
                const std::string missing = mountPrivateFileSystem(folder, "64k");
                if (!missing.empty())
                    return "skip: no private file system (" + missing + ")";
            }
            writeBytes(path, row.content);
            ::chmod(path.c_str(), row.mode);
            if (row.hardLink)
                ::link(path.c_str(), (folder + "/other.ini").c_str());
            // Filled only now, because the file and its second name need room themselves.
            if (row.writer == Writer::OnFullDisk)
                fillFileSystem(folder + "/filler");
            // The writer is neither user 1000 nor a member by its main group; its extra group 2000
            // and the group write bit in 0664 are what let it in. The folder is open to all, so
            // creating a new file would work too, but that file would lose its owner.
            if (row.writer == Writer::GroupMember) {
                ::chown(path.c_str(), 1000, 2000);
                ::chmod(folder.c_str(), 0777);
            }
            // Mode 0644 lets only the owner write, so the file must belong to the unprivileged
            // user. When the test does not run as root, its own user has just created the file and
            // owns it already.
            if (row.writer == Writer::Nobody && root) {
                ::chown(path.c_str(), 65534, 65534);
                ::chmod(folder.c_str(), 0777);
            }
            // Taken after all changes of owner, mode and links in the setup, so a difference found
            // later comes from the write alone.
            const std::optional<FileIdentity> identity = identityOf(path);
            // The folder is locked last, as making the file and the hard link still needed it to
            // be writable.
            if (row.lockedFolder)
                ::chmod(folder.c_str(), 0555);
            const auto act = [&] { return writeError(path, "Selected", 1); };
            // Only the write itself runs as the other user. The setup before it and the inspection
            // after it keep the rights of the calling process.
            std::string result = row.writer == Writer::GroupMember ? runAs(3000, 3000, {2000}, act)
                                 : row.writer == Writer::Nobody  ? runUnprivileged(act)
                                                                 : act();
            ::chmod(folder.c_str(), 0755);
            const std::optional<FileIdentity> after = identityOf(path);
            if (!identity || !after)
                return "file missing";
            const bool sameIdentity = identity->inode == after->inode && identity->owner == after->owner
                                      && identity->group == after->group && identity->mode == after->mode
                                      && identity->links == after->links;
            // With an equal mode, any other difference counts as "replaced", usually the inode. A
            // changed mode gets its own word, so a replacement that loses the permission bits
            // cannot match an expected result.
            result += sameIdentity ? " / same file" : identity->mode == after->mode ? " / replaced" : " / mode changed";
            result += " / " + std::to_string(after->links) + " links";
            // Changed content is put into the result in full, so the comparison covers every byte
            // and a failure shows what was written.
            result += " / " + (readBytes(path) == row.content ? std::string("unchanged") : readBytes(path));
            if (row.hardLink)
                result += readBytes(folder + "/other.ini") == readBytes(path) ? " / both names" : " / names differ";
            std::vector<std::string> entries = entriesOf(folder);
            // The filler belongs to the setup. Without it, one entry more than the file's names
            // means a temporary file was left.
            std::erase(entries, "filler");
            result += " / " + std::to_string(entries.size()) + " entries";
            return result;
        };
        // The file on the private mount can be inspected only where that mount exists, so the
        // whole lambda runs in the child and everything it learned comes back as one string.
        const bool inChild = row.writer == Writer::OnFullDisk;
        const std::string result = inChild ? runInChild(write) : write();
        if (result.starts_with("skip")) {
            std::cout << "[ SKIPPED  ] " << row.name << ": " << result << "\n";
            continue;
        }
        // The expected text comes from the program's own editing function, since these rows check
        // how the bytes reach the disk. For the short content it is
        // "[Main]\nShow=1\nSelected=1\n".
        const std::string changed = siloma::profileWithValue(row.content, "Main", "Selected", "1");
        const std::string links = row.hardLink ? " / 2 links" : " / 1 links";
        const std::string names = row.hardLink ? " / both names" : "";
        const std::string entries = row.hardLink ? " / 2 entries" : " / 1 entries";
        // For the first row the parts join to "no error / replaced / 1 links / ", the new text and
        // " / 1 entries". An error row demands the same inode and unchanged bytes, so a half-done
        // in-place write must be undone.
        if (std::string_view(row.outcome) == "error")
            EXPECT_EQ(result, "Unable to write to " + path + " / same file" + links + " / unchanged" + names + entries);
        else if (std::string_view(row.outcome) == "in place")
            EXPECT_EQ(result, "no error / same file" + links + " / " + changed + names + entries);
        else
            EXPECT_EQ(result, "no error / replaced" + links + " / " + changed + names + entries);
    }
}

// A new file in a folder that takes none is an error, and nothing is left there.
TEST(IniFileWriteFailure, NewFileInAFolderThatTakesNoneIsAnError)
{
    TempDir dir;
    const std::string folder = dir.file("ro");
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // Mode 0555 would not stop root from creating the file, hence the unprivileged run.
    const std::string result = runUnprivileged([&] { return writeError(folder + "/new.ini", "Selected", 0); });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(result, "Unable to write to " + folder + "/new.ini");
    EXPECT_TRUE(entriesOf(folder).empty());
}

// A write that fails after the temporary file exists (here: the file size limit is
// smaller than the new content) removes it again.
TEST(IniFileWriteFailure, FailedWriteRemovesItsTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    // This is 221 bytes, and changing 1 to 0 keeps the length. The limit of 100 bytes set below is
    // thus reached in the middle of the new content.
    const std::string before = "[Main]\n; " + std::string(200, '-') + "\nSelected=1\n";
    writeBytes(path, before);

    // The signal setting and the limit hold for a whole process, and a lowered hard limit cannot
    // be raised again without privileges. In a child they end with it.
    const std::string result = runInChild([&] {
        const rlimit limit{100, 100};
        // By default SIGXFSZ kills a process that writes past the limit. Ignored, it lets the
        // write call fail with an error that the code can handle and clean up after.
        if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("could not limit the file size");
        return writeError(path, "Selected", 0);
    });
    EXPECT_EQ(result, "Unable to write to " + path);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"siloma.ini"});
}

// ---- Two writers -----------------------------------------------------------------

TEST(IniFileWrite, TwoWritersAtOnceLeaveOneCompleteVersion)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "[Main]\nSelected=2\nShow=2\n");
    constexpr int kWrites = 40;

    std::vector<pid_t> writers;
    for (int value = 0; value < 2; ++value) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit on both paths, so it never returns into the test
        // framework and does not run the destructor of dir, which it shares with the parent. Exit
        // code 1 reports a write that threw.
        if (child == 0) {
            try {
                IniFile settings(path);
                for (int i = 0; i < kWrites; ++i) {
                    settings.WriteInteger("Main", "Selected", value);
                    settings.WriteInteger("Main", "Show", value);
                }
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        writers.push_back(child);
    }

    // Every version a reader sees while they run is whole.
    int torn = 0;
    int reads = 0;
    std::vector<int> exitStatus;
    // The parent reads without pause until both children have been collected, so its reads fall
    // between and during their writes.
    while (exitStatus.size() < writers.size()) {
        const std::string bytes = readBytes(path);
        ++reads;
        // The file always has 25 bytes: 7 for the header line, "Selected=" up to index 15, its
        // digit at 16, "\nShow=" from 17 to 22, its digit at 23 and the final line end. The digit
        // 2 is allowed because the starting version holds it.
        const bool whole = bytes.size() == 25 && bytes.starts_with("[Main]\nSelected=") && bytes.substr(17, 6) == "\nShow="
                           && bytes.ends_with("\n") && bytes[16] >= '0' && bytes[16] <= '2' && bytes[23] >= '0'
                           && bytes[23] <= '2';
        // Every torn version is counted, but only the first is printed, so a broken write does not
        // flood the log.
        if (!whole && ++torn == 1)
            ADD_FAILURE() << "torn version: " << bytes;
        for (pid_t& writer : writers) {
            int status = 0;
            // WNOHANG returns 0 while the child still runs, so the reading goes on. A collected
            // writer is set to 0 and then skipped, because waitpid with 0 would wait for any child
            // of the process group.
            if (writer > 0 && ::waitpid(writer, &status, WNOHANG) == writer) {
                exitStatus.push_back(status);
                writer = 0;
            }
        }
    }
    for (const int status : exitStatus)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    const std::string last = readBytes(path);
    // Each write changes one key and carries over the other as it was read, so the last version
    // may mix the writers: if writer 1 sets Show after reading a file in which writer 0 had set
    // Selected, the result is 0 and 1. A 2 must be gone, as both writers have set both keys.
    EXPECT_TRUE(last == "[Main]\nSelected=0\nShow=0\n" || last == "[Main]\nSelected=1\nShow=1\n"
                || last == "[Main]\nSelected=0\nShow=1\n" || last == "[Main]\nSelected=1\nShow=0\n")
        << last;
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"siloma.ini"});
}

} // namespace
