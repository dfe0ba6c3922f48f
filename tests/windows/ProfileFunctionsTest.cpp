// The settings reader and writer against the Windows profile functions, called
// directly in this process: the comparison of the Linux differential test
// (ProfileComparison), on the same files, with one of the program's keys written
// ("Selected" or "Show", by turns); and this program's reader on the files themselves
// through the Windows file access.

#include "WindowsTestSupport.h"

#include "IniFile.h"
#include "ProfileComparison.h"
#include "ProfileText.h"
#include "SettingsCorpus.h"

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

TEST(ProfileFunctions, ReaderAndWriterAgreeWithGetPrivateProfileStringA)
{
    const std::vector<ComparedFile> files = comparedFiles();
    const std::vector<CorpusQuery>& queries = corpusQueries();
    ProfileComparison comparison;
    TempFolder dir;
    std::chrono::steady_clock::duration writeTime {};
    int fileReadsWrong = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ComparedFile& file = files[i];
        // Fresh names for every file: the functions keep recently read files.
        const std::string path = dir.file("f" + std::to_string(i) + ".ini");
        const std::string written = dir.file("f" + std::to_string(i) + "-written.ini");
        writeBytes(path, file.bytes);
        writeBytes(written, file.bytes);
        const std::string writtenKey = i % 2 == 0 ? "Selected" : "Show";
        const auto writeStart = std::chrono::steady_clock::now();
        try {
            siloma::IniFile(written).WriteInteger("Main", writtenKey, static_cast<int>(i % 3));
        } catch (const std::exception& error) {
            comparison.writeFailed(file, error.what());
        }
        writeTime += std::chrono::steady_clock::now() - writeStart;

        std::vector<std::string> theirsBefore;
        std::vector<std::string> theirsAfter;
        for (const CorpusQuery& query : queries) {
            theirsBefore.push_back(profileString(path, query.section, query.key));
            theirsAfter.push_back(profileString(written, query.section, query.key));
        }
        comparison.judge(file, theirsBefore, theirsAfter, readBytes(written), {{writtenKey, std::to_string(i % 3)}});
        // This program's reader on the file itself, through the Windows file access.
        const std::string ours = siloma::profileValueText(file.bytes, "Main", "Selected");
        if (siloma::IniFile(path).ReadInteger("Main", "Selected", -77) != siloma::profileTextToInt(ours).value_or(-77)) {
            if (++fileReadsWrong <= 12)
                ADD_FAILURE() << file.name << ": reading the file gives another number than its value text\n  file: "
                              << visibleBytes(file.bytes);
        }
        ::DeleteFileA(path.c_str());
        ::DeleteFileA(written.c_str());
    }
    for (const std::string& failure : comparison.failures)
        ADD_FAILURE() << failure;
    std::cout << comparison.summary() << "; " << fileReadsWrong << " file reads wrong; "
              << std::chrono::duration<double>(profileTime).count() << " s in the profile functions, "
              << std::chrono::duration<double>(writeTime).count() << " s in this program's writer\n";
    EXPECT_TRUE(comparison.allAgree());
    EXPECT_EQ(fileReadsWrong, 0);
}

} // namespace
