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

std::chrono::steady_clock::duration profileTime{};

std::string profileString(const std::string& path, const std::string& section, const std::string& key)
{
    const auto start = std::chrono::steady_clock::now();
    struct AddTime {
        std::chrono::steady_clock::time_point start;
        ~AddTime() { profileTime += std::chrono::steady_clock::now() - start; }
    } addTime{start};
    char value[2048];
    const DWORD length = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, path.c_str());
    return std::string(value, length);
}

TEST(ProfileFunctions, ReaderAndWriterAgreeWithGetPrivateProfileStringA)
{
    const std::vector<ComparedFile> files = comparedFiles();
    const std::vector<CorpusQuery>& queries = corpusQueries();
    ProfileComparison comparison;
    TempFolder dir;
    std::chrono::steady_clock::duration writeTime{};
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

// A settings file that does not exist yet: this program writes the same bytes as
// WritePrivateProfileStringA writing the same keys in the same order into an empty
// folder, line ends (CR LF) and all.
TEST(ProfileFunctions, NewFileIsWrittenAsWritePrivateProfileStringAWritesIt)
{
    TempFolder dir;
    const std::string theirs = dir.file("theirs.ini");
    const std::string ours = dir.file("ours.ini");
    const std::pair<const char*, int> keys[] = {{"Selected", 1}, {"Show", 2}};
    for (const auto& [key, value] : keys) {
        ASSERT_TRUE(::WritePrivateProfileStringA("Main", key, std::to_string(value).c_str(), theirs.c_str()));
        siloma::IniFile(ours).WriteInteger("Main", key, value);
    }
    // Flushes the profile functions' cache of the file to the disk.
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str());
    EXPECT_EQ(readBytes(theirs), "[Main]\r\nSelected=1\r\nShow=2\r\n");
    EXPECT_EQ(visibleBytes(readBytes(ours)), visibleBytes(readBytes(theirs)));
}

} // namespace
