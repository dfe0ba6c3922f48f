// Bad settings files, one test per row: a whole program run over each, as the
// main window makes it: "Selected" and "Show" read at the start, "Selected" 1
// and "Show" 2 written at the end through one settings object (the first failing
// write ends it). Each row runs in a child process with a deadline, so a hang is
// a failure; it gives the values read, the write's error text, what lies at
// ./siloma.ini afterwards (byte for byte) and the folder's entries.
// The last test runs the main window itself over a full file system.
// Rows that IniFileTest already covers (empty file, byte order mark, CR-only
// line ends, duplicates, blanks around "=", quotes, folder, pipe, device, a
// folder that cannot be written) are not repeated here.

#include "ChildRun.h"
#include "PathSummary.h"
#include "PrivateFileSystem.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include "Application.h"
#include "IniFile.h"
#include "MainForm.h"
#include "ModalBoxRecorder.h"
#include "RusSyllables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using siloma::IniFile;
using siloma::test::summarizeBytes;
using siloma::test::writeBytes;

constexpr const char* kSettings = "./siloma.ini";
constexpr std::size_t kMiB = 1024 * 1024;

// A file of `size` bytes, sparse, with `head` at its start and `tail` at its end.
void writeSparseFile(const std::string& path, std::string_view head, std::size_t size, std::string_view tail)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0
                         && ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size())
                         && ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size()))
                                == static_cast<ssize_t>(tail.size());
    if (fd >= 0)
        ::close(fd);
    if (!written)
        throw std::runtime_error("cannot make " + path);
}

void makeLink(const char* target, const char* link)
{
    if (::symlink(target, link) != 0)
        throw std::runtime_error(std::string("cannot make the link ") + link);
}

void makeFolder(const char* path)
{
    if (::mkdir(path, 0755) != 0)
        throw std::runtime_error(std::string("cannot make the folder ") + path);
}

std::string sparseSummary(std::string_view head, std::size_t size, std::string_view tail)
{
    siloma::test::ContentSummary summary;
    summary.add(head);
    summary.addRepeated('\0', size - head.size() - tail.size());
    summary.add(tail);
    return summary.text();
}

// Where the run's folder is: on the disk of the temporary folder, on a private
// file system of 64 KiB filled to the last byte, or on one of 512 MiB in memory
// (for the files of 100 MiB, which would cost seconds to write to a disk; the
// disk serves when no private file system can be made).
enum class Place { TempFolder, FullFileSystem, BigFileSystem };

struct Row {
    const char* name;
    Place place;
    std::function<void()> prepare;      // makes the situation in the current directory
    std::int32_t selectedRead;          // ReadInteger("Main", "Selected", 2)
    std::int32_t showRead;              // ReadInteger("Main", "Show", 0)
    bool writeFails;                    // "Unable to write to ./siloma.ini", and "Show" is not written
    std::function<std::string()> after; // the summary of ./siloma.ini afterwards
    std::string entries;                // the folder's entries afterwards
};

std::string expectedReport(const Row& row)
{
    return "read " + std::to_string(row.selectedRead) + " " + std::to_string(row.showRead) + "\nwrite "
           + (row.writeFails ? "Unable to write to ./siloma.ini" : "done") + "\nafter " + row.after() + "\nentries "
           + row.entries;
}

// One program run over the current directory, as text to compare.
std::string programRun()
{
    std::string report;
    {
        const IniFile settings(kSettings);
        report = "read " + std::to_string(settings.ReadInteger("Main", "Selected", 2)) + " "
                 + std::to_string(settings.ReadInteger("Main", "Show", 0));
    }
    std::string write = "done";
    try {
        IniFile settings(kSettings);
        settings.WriteInteger("Main", "Selected", 1);
        settings.WriteInteger("Main", "Show", 2);
    } catch (const std::runtime_error& error) {
        write = error.what();
    }
    return report + "\nwrite " + write + "\nafter " + siloma::test::summarizePath(kSettings) + "\nentries "
           + siloma::test::entriesOf(".");
}

// ---- The rows ---------------------------------------------------------------------

const std::string kGarbage = std::string("\x7F"
                                         "ELF\x02\x01\x00\x00\x00\x00\xFF\xFE\r\n",
                                         14);
const std::string kGarbageTail = std::string("\xFF\x00\xFE\x00\x01\r\n", 7);
const std::string kLongLine(100000, 'x');
const std::string kFullFileSystemSettings = "[Main]\r\nSelected=0\r\nShow=1\r\n; " + std::string(10000, '-') + "\r\n";

const std::string kHundredMiBHead = "[Main]\nSelected=0\nShow=1\n";
const std::string kHundredMiBTail = "\n[Main]\nSelected=0\nShow=1\n";

const Row rows[] = {
    {"garbage_with_NUL_bytes", Place::TempFolder,
     [] {
         writeBytes(kSettings,
                    kGarbage + "[Main]\r\nSelected=" + std::string(1, '\0') + "1\r\nShow=1\r\n" + kGarbageTail);
     },
     2, 1, false, [] { return summarizeBytes(kGarbage + "[Main]\r\nSelected=1\r\nShow=2\r\n" + kGarbageTail); },
     "siloma.ini"},
    // A new line ends the way the file's first line does.
    {"mixed_line_ends_with_a_key_to_add", Place::TempFolder,
     [] { writeBytes(kSettings, "; a\r\n[Main]\nSelected=0\r"); }, 0, 0, false,
     [] { return summarizeBytes("; a\r\n[Main]\nSelected=1\rShow=2\r\n"); }, "siloma.ini"},
    {"header_without_its_bracket", Place::TempFolder, [] { writeBytes(kSettings, "[Main\nSelected=0\nShow=1\n"); }, 2,
     0, false, [] { return summarizeBytes("[Main\nSelected=0\nShow=1\n[Main]\nSelected=1\nShow=2\n"); }, "siloma.ini"},
    {"line_of_100000_characters", Place::TempFolder,
     [] { writeBytes(kSettings, "[" + kLongLine + "]\n[Main]\nSelected=0\n;" + kLongLine + "\nShow=1\n"); }, 0, 1,
     false, [] { return summarizeBytes("[" + kLongLine + "]\n[Main]\nSelected=1\n;" + kLongLine + "\nShow=2\n"); },
     "siloma.ini"},
    {"file_of_100_MiB_with_the_section_first", Place::BigFileSystem,
     [] { writeSparseFile(kSettings, kHundredMiBHead, 100 * kMiB, "\n"); }, 0, 1, false,
     [] { return sparseSummary("[Main]\nSelected=1\nShow=2\n", 100 * kMiB, "\n"); }, "siloma.ini"},
    // Reader and writer see the same bytes: the section at the end is read and written.
    {"file_of_100_MiB_with_the_section_at_its_end", Place::BigFileSystem,
     [] { writeSparseFile(kSettings, "", 100 * kMiB, kHundredMiBTail); }, 0, 1, false,
     [] { return sparseSummary("", 100 * kMiB, "\n[Main]\nSelected=1\nShow=2\n"); }, "siloma.ini"},
    {"symbolic_link_to_a_file", Place::TempFolder,
     [] {
         makeFolder("real");
         writeBytes("real/settings.ini", "[Main]\r\nSelected=0\r\nShow=1\r\n");
         makeLink("real/settings.ini", kSettings);
     },
     0, 1, false, [] { return "link to real/settings.ini; " + summarizeBytes("[Main]\r\nSelected=1\r\nShow=2\r\n"); },
     "real siloma.ini"},
    {"dangling_symbolic_link", Place::TempFolder, [] { makeLink("created.ini", kSettings); }, 2, 0, false,
     [] { return "link to created.ini; " + summarizeBytes("[Main]\nSelected=1\nShow=2\n"); }, "created.ini siloma.ini"},
    {"symbolic_link_to_a_folder", Place::TempFolder,
     [] {
         makeFolder("folder");
         writeBytes("folder/inside", "x");
         makeLink("folder", kSettings);
     },
     2, 0, true, [] { return std::string("link to folder; folder [inside]"); }, "folder siloma.ini"},
    // A device that refuses every write.
    {"symbolic_link_to_dev_full", Place::TempFolder, [] { makeLink("/dev/full", kSettings); }, 2, 0, true,
     [] { return std::string("link to /dev/full; device"); }, "siloma.ini"},
    // No room for the new copy: the file stays as it was and no temporary file is left.
    {"full_file_system_with_a_settings_file", Place::FullFileSystem,
     [] {
         writeBytes(kSettings, kFullFileSystemSettings);
         siloma::test::fillFileSystem("filler");
     },
     0, 1, true, [] { return summarizeBytes(kFullFileSystemSettings); }, "filler siloma.ini"},
    {"full_file_system_without_a_settings_file", Place::FullFileSystem, [] { siloma::test::fillFileSystem("filler"); },
     2, 0, true, [] { return std::string("missing"); }, "filler"},
};

class BadSettingsFile : public testing::TestWithParam<Row> {};

TEST_P(BadSettingsFile, ReadsWritesAndLeavesTheFileAsExpected)
{
    const Row& row = GetParam();
    siloma::test::TempFolder temp;
    const std::string folder = temp.file("run");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);

    const siloma::test::ChildOutcome outcome = siloma::test::runInChild(
        [&]() -> std::string {
            if (row.place == Place::FullFileSystem) {
                const std::string missing = siloma::test::mountPrivateFileSystem(folder, "64k");
                if (!missing.empty())
                    return "skip: " + missing;
            } else if (row.place == Place::BigFileSystem) {
                siloma::test::mountPrivateFileSystem(folder, "512m");
            }
            if (::chdir(folder.c_str()) != 0)
                throw std::runtime_error("cannot enter " + folder);
            row.prepare();
            return programRun();
        },
        std::chrono::seconds(60));

    ASSERT_TRUE(outcome.succeeded()) << outcome.describe() << "\n" << outcome.output;
    if (outcome.output.starts_with("skip: "))
        GTEST_SKIP() << "no full file system can be made here (" << outcome.output.substr(6) << ")";
    EXPECT_EQ(outcome.output, expectedReport(row));
}

INSTANTIATE_TEST_SUITE_P(Rows, BadSettingsFile, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The main window's own end of a run on a full file system: the choices read at
// the start, exactly one error box in the program's words at the end, the file
// as it was.
TEST(BadSettingsFileInTheMainWindow, FullFileSystemShowsOneErrorBoxAndKeepsTheFile)
{
    siloma::test::TempFolder temp;
    const std::string folder = temp.file("run");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);

    const siloma::test::ChildOutcome outcome = siloma::test::runInChild(
        [&]() -> std::string {
            const std::string missing = siloma::test::mountPrivateFileSystem(folder, "64k");
            if (!missing.empty())
                return "skip: " + missing;
            if (::chdir(folder.c_str()) != 0)
                throw std::runtime_error("cannot enter " + folder);
            writeBytes(kSettings, kFullFileSystemSettings);
            siloma::test::fillFileSystem("filler");

            char programName[] = "bad_settings_files";
            siloma::Application application(programName);
            application.setTitle(QStringLiteral("Siloma"));
            const auto random = siloma::makeClockSeededRandom();
            siloma::ShuffledOrders orders(*random);
            std::string report;
            siloma::test::ModalBoxRecorder recorder;
            {
                TMainFormWnd window(orders);
                report = "shown " + std::to_string(window.SymbolSet->itemIndex()) + " "
                         + std::to_string(window.ShowFirst->itemIndex());
                window.SymbolSet->setItemIndex(1);
                window.ShowFirst->setItemIndex(2);
            }
            for (const siloma::test::ShownBox& box : recorder.boxes)
                report += "\nbox " + box.title.toStdString() + ": " + box.text.toStdString();
            return report + "\nafter " + siloma::test::summarizePath(kSettings) + "\nentries "
                   + siloma::test::entriesOf(".");
        },
        std::chrono::seconds(60));

    ASSERT_TRUE(outcome.succeeded()) << outcome.describe() << "\n" << outcome.output;
    if (outcome.output.starts_with("skip: "))
        GTEST_SKIP() << "no full file system can be made here (" << outcome.output.substr(6) << ")";
    EXPECT_EQ(outcome.output, "shown 0 1\nbox Siloma: Unable to write to ./siloma.ini.\nafter "
                                  + summarizeBytes(kFullFileSystemSettings) + "\nentries filler siloma.ini");
}

} // namespace
