// The settings reader and writer against the Windows profile functions, called
// directly in this process: for the fixture table and the generated files of the
// Linux differential test, GetPrivateProfileStringA must return the value text that
// this program's reader gives, and after this program's writer has set one of the
// program's keys ("Selected" or "Show", by turns), the value written and every other
// key as before.

#include "WindowsTestSupport.h"

#include "IniFile.h"
#include "ProfileText.h"
#include "SettingsCorpus.h"
#include "SettingsFixtureTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace siloma::test;
using siloma::wintest::TempFolder;
using siloma::wintest::readBytes;
using siloma::wintest::writeBytes;

// The same files as the Linux comparison under Wine.
constexpr std::uint32_t kCorpusSeed = 20261214;
constexpr int kCorpusFiles = 2000;

std::chrono::steady_clock::duration profileTime {};

std::string profileString(const std::string& path, const std::string& section, const std::string& key)
{
    const auto start = std::chrono::steady_clock::now();
    struct AddTime {
        std::chrono::steady_clock::time_point start;
        ~AddTime() { profileTime += std::chrono::steady_clock::now() - start; }
    } addTime {start};
    char value[2048];
    const DWORD length =
        ::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, path.c_str());
    return std::string(value, length);
}

// In a file the functions decode as UTF-8, bytes past ASCII come back as other
// bytes; there the numbers the program makes of the two texts must agree.
bool agree(const std::string& ours, const std::string& theirs, bool utf8)
{
    if (!utf8)
        return ours == theirs;
    return siloma::profileTextToInt(ours) == siloma::profileTextToInt(theirs);
}

struct Case {
    std::string name;
    std::string bytes;
};

TEST(ProfileFunctions, ReaderAndWriterAgreeWithGetPrivateProfileStringA)
{
    std::vector<Case> cases;
    for (const ReadCase& c : loadReadCases(SILOMA_SETTINGS_READ_CASES))
        cases.push_back({"fixture: " + c.name, c.file});
    for (CorpusFile& file : settingsCorpus(kCorpusSeed, kCorpusFiles))
        cases.push_back({file.name, std::move(file.bytes)});
    const std::vector<CorpusQuery>& queries = corpusQueries();

    TempFolder dir;
    std::chrono::steady_clock::duration writeTime {};
    int differing = 0, writeThenReadFailures = 0, writeErrors = 0, fileReadsWrong = 0, utf8Files = 0, reported = 0;
    const auto report = [&](const Case& c, const std::string& what) {
        if (++reported <= 12)
            ADD_FAILURE() << c.name << ": " << what << "\n  file: " << visibleBytes(c.bytes);
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const bool utf8 = readAsUtf8ByTheProfileFunctions(c.bytes);
        utf8Files += utf8 ? 1 : 0;
        // Fresh names for every file: the functions keep recently read files.
        const std::string path = dir.file("f" + std::to_string(i) + ".ini");
        const std::string written = dir.file("f" + std::to_string(i) + "-written.ini");
        writeBytes(path, c.bytes);
        writeBytes(written, c.bytes);
        const std::string writtenKey = i % 2 == 0 ? "Selected" : "Show";
        const std::string value = std::to_string(i % 3);
        const auto writeStart = std::chrono::steady_clock::now();
        try {
            siloma::IniFile(written).WriteInteger("Main", writtenKey, static_cast<int>(i % 3));
        } catch (const std::exception& error) {
            ++writeErrors;
            report(c, error.what());
        }
        writeTime += std::chrono::steady_clock::now() - writeStart;
        const std::string afterBytes = readBytes(written);

        bool differs = false, writeFailed = false;
        for (const CorpusQuery& query : queries) {
            const std::string theirs = profileString(path, query.section, query.key);
            const std::string ours = siloma::profileValueText(c.bytes, query.section, query.key);
            if (!agree(ours, theirs, utf8)) {
                differs = true;
                report(c, "[" + query.section + "] " + query.key + ": ours \"" + visibleBytes(ours) + "\", theirs \""
                              + visibleBytes(theirs) + "\"");
            }
            const bool isSelected = query.section == "Main" && query.key == "Selected";
            const std::string expected = query.section == "Main" && query.key == writtenKey ? value : theirs;
            const std::string theirsAfter = profileString(written, query.section, query.key);
            if (theirsAfter != expected) {
                writeFailed = true;
                report(c, "after the writes, [" + query.section + "] " + query.key + " reads \"" + visibleBytes(theirsAfter)
                              + "\" instead of \"" + visibleBytes(expected) + "\"\n  written: " + visibleBytes(afterBytes));
            }
            // This program's reader on the file itself, through the Windows file access.
            if (isSelected
                && siloma::IniFile(path).ReadInteger("Main", "Selected", -77)
                       != siloma::profileTextToInt(ours).value_or(-77)) {
                ++fileReadsWrong;
                report(c, "reading the file gives another number than its value text");
            }
        }
        differing += differs ? 1 : 0;
        writeThenReadFailures += writeFailed ? 1 : 0;
        ::DeleteFileA(path.c_str());
        ::DeleteFileA(written.c_str());
    }
    std::cout << "compared " << cases.size() << " files with GetPrivateProfileStringA: " << differing
              << " read differently, " << writeThenReadFailures << " did not read back what was written, "
              << writeErrors << " write errors, " << fileReadsWrong << " file reads wrong; " << utf8Files
              << " files read as UTF-8 by the functions; " << std::chrono::duration<double>(profileTime).count()
              << " s in the profile functions, " << std::chrono::duration<double>(writeTime).count()
              << " s in this program's writer\n";
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(writeThenReadFailures, 0);
    EXPECT_EQ(writeErrors, 0);
    EXPECT_EQ(fileReadsWrong, 0);
}

} // namespace
