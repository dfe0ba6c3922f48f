// The settings object on the Windows API: the file named as the program names it,
// written by replacement or in place, and left as it was whenever a write fails;
// attributes, hard links, Cyrillic folders, files other programs hold open, and two
// programs ending at once.

#include "WindowsTestSupport.h"

#include "IniFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using siloma::IniFile;
using namespace siloma::wintest;
using namespace std::chrono_literals;

TEST(WindowsIniFile, RelativeNameWithBackslashIsTakenInTheCurrentFolder)
{
    TempFolder dir("Силома");
    {
        const InFolder inside(dir.path());
        IniFile settings(".\\siloma.ini");
        settings.WriteInteger("Main", "Selected", 1);
        settings.WriteInteger("Main", "Show", 2);
        EXPECT_EQ(settings.ReadInteger("Main", "Selected", -1), 1);
        EXPECT_EQ(settings.ReadInteger("Main", "Show", -1), 2);
    }
    EXPECT_EQ(readBytes(dir.file("siloma.ini")), "[Main]\r\nSelected=1\r\nShow=2\r\n");
    EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
}

// A write to a file that exists: the file afterwards, and the attributes it keeps.
TEST(WindowsIniFile, WritesKeepTheFilesAttributesAndLinks)
{
    const std::string before = "; kept\r\n[Main]\r\nSelected=0\r\n\r\n[Other]\r\nk=v\r\n";
    const std::string after = "; kept\r\n[Main]\r\nSelected=2\r\n\r\n[Other]\r\nk=v\r\n";
    const struct {
        const char* name;
        DWORD attributes;
        bool hardLink;
    } cases[] = {
        {"plain file", FILE_ATTRIBUTE_NORMAL, false},
        {"hidden file", FILE_ATTRIBUTE_HIDDEN, false},
        {"archive and not indexed", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, false},
        {"second name by a hard link", FILE_ATTRIBUTE_NORMAL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir("Папка настроек");
        const std::string path = dir.file("siloma.ini");
        writeBytes(path, before);
        setAttributes(path, c.attributes);
        const DWORD attributes = attributesOf(path); // as the file system keeps them
        if (c.hardLink) {
            ASSERT_TRUE(::CreateHardLinkW(widen(dir.file("link.ini")).c_str(), widen(path).c_str(), nullptr));
        }
        IniFile(path).WriteInteger("Main", "Selected", 2);
        EXPECT_EQ(readBytes(path), after);
        EXPECT_EQ(attributesOf(path), attributes);
        if (c.hardLink) {
            EXPECT_EQ(readBytes(dir.file("link.ini")), after) << "the link was broken";
        }
        EXPECT_EQ(entriesOf(dir.path()), c.hardLink ? "link.ini siloma.ini" : "siloma.ini");
    }
}

// Another program has the file open while the settings are written.
TEST(WindowsIniFile, FileHeldOpenByAnotherProgram)
{
    const std::string before = "[Main]\r\nSelected=0\r\n";
    const std::string after = "[Main]\r\nSelected=1\r\n";
    const struct {
        const char* access;
        const char* share;
        const char* how; // "replaced", "in place" or "refused"
    } cases[] = {
        {"read", "rwd", "replaced"}, // under the reader, who keeps reading the old file
        {"read", "rw", "in place"},  // cannot be renamed (the C library's fopen shares so)
        {"read", "r", "refused"},    // writers refused
        {"write", "rwd", "replaced"}, {"write", "rw", "in place"}, {"write", "r", "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.access) + ", sharing " + c.share);
        TempFolder dir;
        const std::string path = dir.file("siloma.ini");
        writeBytes(path, before);
        Signal ready("open"), release("release");
        ChildProcess other("hold-open", {path, c.access, c.share, ready.name(), release.name()});
        ASSERT_TRUE(ready.waitFor(60s)) << "the other program did not open the file";
        const std::string identity = fileIdentityOf(path);
        const std::string error = writeError(path, "Selected", 1);
        const bool sameFile = fileIdentityOf(path) == identity;
        release.set();
        EXPECT_EQ(other.waitForExit(30s), 0);
        const std::string how = error != "no error" ? "refused" : sameFile ? "in place" : "replaced";
        EXPECT_EQ(how, c.how) << error;
        EXPECT_EQ(readBytes(path), how == "refused" ? before : after);
        EXPECT_EQ(entriesOf(dir.path()), "siloma.ini") << "a temporary file was left";
    }
}

TEST(WindowsIniFile, FailedWritesLeaveEverythingAsItWas)
{
    const std::string before = "[Main]\r\nSelected=0\r\n";
    const struct {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::string after;
    } cases[] = {
        {"read-only attribute",
         [&](const std::string& path) {
             writeBytes(path, before);
             setAttributes(path, FILE_ATTRIBUTE_READONLY);
         },
         before},
        {"read-only and hidden",
         [&](const std::string& path) {
             writeBytes(path, before);
             setAttributes(path, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
         },
         before},
        {"folder in place of the file",
         [](const std::string& path) { ::CreateDirectoryW(widen(path).c_str(), nullptr); }, "<folder>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir.file("siloma.ini");
        c.make(path);
        const DWORD attributes = attributesOf(path);
        {
            const InFolder inside(dir.path());
            EXPECT_EQ(writeError(".\\siloma.ini", "Selected", 1), "Unable to write to .\\siloma.ini");
            EXPECT_EQ(IniFile(".\\siloma.ini").ReadInteger("Main", "Selected", 7), c.after == before ? 0 : 7);
        }
        EXPECT_EQ(readBytes(path), c.after);
        EXPECT_EQ(attributesOf(path), attributes);
        EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
    }
}

// Two programs ending at the same moment in the same folder, round after round:
// the file ends as one of them left it, complete, never a mix or a torn file.
TEST(WindowsIniFile, TwoProgramsEndingTogetherLeaveOneCompleteVersion)
{
    constexpr int kRounds = 15;
    TempFolder dir("Два процесса");
    const std::string path = dir.file("siloma.ini");
    const auto version = [](int selected, int show) {
        return "; kept\r\n[Main]\r\nSelected=" + std::to_string(selected) + "\r\nShow=" + std::to_string(show)
               + "\r\n[Other]\r\nk=v\r\n";
    };
    std::map<std::string, int> outcomes;
    for (int round = 0; round < kRounds; ++round) {
        writeBytes(path, version(0, 0));
        Signal gate("gate");
        ChildProcess first("end-program", {path, "1", "2", gate.name()});
        ChildProcess second("end-program", {path, "2", "1", gate.name()});
        ASSERT_TRUE(first.started() && second.started()) << "round " << round << ": CreateProcessW failed with "
                                                         << first.startError() << " / " << second.startError();
        ::Sleep(100); // both waiting at the gate
        gate.set();
        EXPECT_EQ(first.waitForExit(60s), 0);
        EXPECT_EQ(second.waitForExit(60s), 0);
        const std::string bytes = readBytes(path);
        const bool complete = bytes == version(1, 2) || bytes == version(2, 1);
        EXPECT_TRUE(complete) << "round " << round << ": " << bytes;
        ++outcomes[complete ? "complete" : "mixed or torn"];
        EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
    }
    EXPECT_EQ(outcomes["complete"], kRounds);
}

} // namespace
