// The whole-file calls on the Windows API (the progress file's): a file that a
// writer killed inside the system's replacement left under its backup name is put
// back by the next read and by the next replacement; a replacement keeps the old
// file's attributes, leaves alone a file it cannot replace as it is, and two programs
// replacing at once are each written under the folder lock; a damaged file is moved
// aside without ever replacing a file.

#include "WindowsTestSupport.h"

#include "FileAccessInternal.h"
#include "WholeFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace siloma::files;
using namespace siloma::wintest;
using namespace std::chrono_literals;

const std::string kOld = "siloma-progress 1\r\nend\r\n";
const std::string kNew = "siloma-progress 1\r\nか 1 1 0 0\r\nend\r\n";

std::string writeOutcome(const std::string& path, std::string_view bytes)
{
    const WholeFileWrite write = replaceWholeFile(path, bytes);
    if (write.written)
        return write.note.empty() ? "written" : "written, with a note: " + write.note;
    return write.note.empty() ? "not written" : "not written (" + write.note + ")";
}

std::string readOutcome(const std::string& path)
{
    const WholeFile file = readWholeRegularFile(path, 1 << 20, WhileReading::LetWritersIn);
    return file.status == WholeFile::Status::Read ? "read: " + file.bytes : "not read: " + file.systemText;
}

// The names in the folder, a writer's temporary and backup files by their kind only
// (".siloma-progress.ini.tmp-*"), for they end in the writer's process id.
std::string entriesByKind(const std::string& folder)
{
    std::string entries;
    for (const std::string& name : siloma::test::namesIn(folder)) {
        const std::size_t kind = name.find(".ini.");
        const std::size_t dash = name.find('-', kind == std::string::npos ? 0 : kind);
        entries += (entries.empty() ? "" : " ")
                   + (name.starts_with(".") && kind != std::string::npos && dash != std::string::npos
                          ? name.substr(0, dash) + "-*"
                          : name);
    }
    return entries;
}

// Leaves the file at path (hidden, holding kOld) as a writer killed inside ReplaceFileW
// leaves it: the name missing, the old file under the writer's backup name beside it,
// and the writer's new file, never put in place, under its temporary name.
void killAWriterInsideTheReplacement(const TempFolder& dir, const std::string& path)
{
    writeBytes(path, kOld);
    setAttributes(path, FILE_ATTRIBUTE_HIDDEN);
    ChildProcess writer("replace-whole-killed-inside", {path, "never written"});
    ASSERT_TRUE(writer.started()) << writer.startError();
    ASSERT_EQ(writer.waitForExit(60s), 9) << "the writer did not end inside the replacement";
    ASSERT_EQ(readBytes(path), "<missing>");
    ASSERT_EQ(entriesByKind(dir.path()), ".siloma-progress.ini.old-* .siloma-progress.ini.tmp-*");
}

// The read puts the old file back; the writer's temporary file waits for the next write.
TEST(WindowsWholeFiles, AKilledWritersBackupIsPutBackByTheNextRead)
{
    TempFolder dir;
    const std::string path = dir.file("siloma-progress.ini");
    killAWriterInsideTheReplacement(dir, path);
    EXPECT_EQ(readOutcome(path), "read: " + kOld);
    EXPECT_EQ(entriesByKind(dir.path()), ".siloma-progress.ini.tmp-* siloma-progress.ini");
    EXPECT_NE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN, 0u) << "the old file itself is back";
}

// The old file is put back before the replacement, which then replaces it as it
// replaces any file: keeping its attributes, leaving no backup behind.
TEST(WindowsWholeFiles, AKilledWritersBackupIsPutBackByTheNextReplacement)
{
    TempFolder dir;
    const std::string path = dir.file("siloma-progress.ini");
    killAWriterInsideTheReplacement(dir, path);
    EXPECT_EQ(writeOutcome(path, kNew), "written");
    EXPECT_EQ(readBytes(path), kNew);
    EXPECT_EQ(entriesOf(dir.path()), "siloma-progress.ini");
    EXPECT_NE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN, 0u) << "the replacement took the old file's attributes";
}

TEST(WindowsWholeFiles, AFileIsReplacedOnlyWhenItCanBeReplacedAsItIs)
{
    const std::string notReplaceable = "not written (it is not a file this program can replace as it is)";
    const struct {
        const char* name;
        const char* heldWithSharing; // another program holds it open for reading, sharing this; "" for none
        bool secondName;             // another name for the same file (a hard link)
        std::string outcome;
    } cases[] = {
        {"a file of its own", "", false, "written"},
        {"held open by a program that lets it be replaced", "rwd", false, "written"},
        {"held open by a program that forbids deleting it", "rw", false, notReplaceable},
        {"a file with another name", "", true, notReplaceable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir.file("siloma-progress.ini");
        writeBytes(path, kOld);
        if (c.secondName) {
            ASSERT_TRUE(::CreateHardLinkW(widen(dir.file("other")).c_str(), widen(path).c_str(), nullptr));
        }
        std::string outcome;
        if (*c.heldWithSharing != '\0') {
            Signal ready("open"), release("release");
            ChildProcess other("hold-open", {path, "read", c.heldWithSharing, ready.name(), release.name()});
            ASSERT_TRUE(ready.waitFor(60s)) << "the other program did not open the file";
            outcome = writeOutcome(path, kNew);
            release.set();
            EXPECT_EQ(other.waitForExit(30s), 0);
        } else {
            outcome = writeOutcome(path, kNew);
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(readBytes(path), c.outcome == "written" ? kNew : kOld);
        EXPECT_EQ(entriesOf(dir.path()), c.secondName ? "other siloma-progress.ini" : "siloma-progress.ini");
    }
}

// Two programs replacing the file again and again at the same time: under the folder
// lock each replacement is written, the one that waited opening the file again.
TEST(WindowsWholeFiles, TwoProgramsReplacingAtOnceAreEachWritten)
{
    TempFolder dir;
    const std::string path = dir.file("siloma-progress.ini");
    const std::string first = "first-" + std::string(3000, '1');
    const std::string second = "second-" + std::string(2000, '2');
    writeBytes(path, kOld);
    Signal gate("gate");
    ChildProcess one("replace-whole-again", {path, first, "30", gate.name()});
    ChildProcess two("replace-whole-again", {path, second, "30", gate.name()});
    ASSERT_TRUE(one.started() && two.started()) << one.startError() << " / " << two.startError();
    ::Sleep(100); // both waiting at the gate
    gate.set();
    EXPECT_EQ(one.waitForExit(120s), 0) << "1: one of the first program's replacements was not written";
    EXPECT_EQ(two.waitForExit(120s), 0) << "1: one of the second program's replacements was not written";
    const std::string last = readBytes(path);
    EXPECT_TRUE(last == first || last == second) << last.substr(0, 20);
    EXPECT_EQ(entriesOf(dir.path()), "siloma-progress.ini");
}

TEST(WindowsWholeFiles, ADamagedFileIsMovedAsideReplacingNothing)
{
    TempFolder dir;
    const std::string path = dir.file("siloma-progress.ini");
    writeBytes(path + ".damaged", "kept before");
    ASSERT_TRUE(::CreateDirectoryW(widen(path + ".damaged-2").c_str(), nullptr));
    writeBytes(path, "first");
    EXPECT_EQ(moveAside(path), path + ".damaged-3");
    writeBytes(path, "second");
    EXPECT_EQ(moveAside(path), path + ".damaged-4");
    EXPECT_EQ(readBytes(path), "<missing>");
    EXPECT_EQ(readBytes(path + ".damaged"), "kept before");
    EXPECT_EQ(readBytes(path + ".damaged-3"), "first");
    EXPECT_EQ(readBytes(path + ".damaged-4"), "second");
    EXPECT_EQ(moveAside(path), "") << "nothing to move";
}

// The rename itself refuses a name that is taken, whatever has it.
TEST(WindowsWholeFiles, TheRenameRefusesANameThatIsTaken)
{
    TempFolder dir;
    const std::string path = dir.file("p.ini");
    writeBytes(path, "damaged");
    writeBytes(dir.file("a file"), "theirs");
    ASSERT_TRUE(::CreateDirectoryW(widen(dir.file("a folder")).c_str(), nullptr));
    EXPECT_EQ(detail::renameWithoutReplacing(path, dir.file("a file")), detail::NewName::Taken);
    EXPECT_EQ(detail::renameWithoutReplacing(path, dir.file("a folder")), detail::NewName::Taken);
    EXPECT_EQ(readBytes(path), "damaged");
    EXPECT_EQ(readBytes(dir.file("a file")), "theirs");
    EXPECT_EQ(readBytes(dir.file("a folder")), "<folder>");
    EXPECT_EQ(detail::renameWithoutReplacing(path, dir.file("free")), detail::NewName::Given);
    EXPECT_EQ(readBytes(dir.file("free")), "damaged");
    EXPECT_EQ(detail::renameWithoutReplacing(path, dir.file("again")), detail::NewName::Failed) << "nothing to move";
    EXPECT_EQ(entriesOf(dir.path()), "\"a file\" \"a folder\" free");
}

} // namespace
