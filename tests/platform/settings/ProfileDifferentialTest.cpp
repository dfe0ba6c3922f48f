// The settings reader and writer against the Windows profile functions themselves,
// as Wine implements them: a small Windows program (wine/ProfileProbe.c) answers, for
// thousands of generated settings files, what GetPrivateProfileStringA returns; this
// program's reader must return the same value text, and after this program's writer
// has set "Selected" and "Show", the functions must read the values written and
// every other key as before. Wine starts once for the whole comparison.

#include "ProfileComparison.h"
#include "ProfileText.h"
#include "SettingsCorpus.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using siloma::IniFile;
using namespace siloma::test;

namespace {

std::string windowsPath(const std::string& path)
{
    std::string windows = "Z:" + path;
    for (char& c : windows) {
        if (c == '/')
            c = '\\';
    }
    return windows;
}

std::string shellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string fromHex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// The profile functions, asked in one run of the probe under Wine.
class ProfileFunctions {
public:
    explicit ProfileFunctions(std::string folder) : folder_(std::move(folder)) {}

    // Queues a read of section/key of file; its answer (the value text's hex) comes
    // at the returned index of ask()'s result.
    std::size_t read(const std::string& file, const std::string& section, const std::string& key)
    {
        requests_ += "R\t" + windowsPath(file) + "\t" + section + "\t" + key + "\n";
        return count_++;
    }

    std::vector<std::string> ask()
    {
        const std::string list = folder_ + "/requests.txt";
        const std::string answers = folder_ + "/answers.txt";
        writeBytes(list, requests_);
        const std::string command = "WINEPREFIX=" + shellQuoted(SILOMA_WINE_PREFIX)
                                    + " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' LC_ALL=C "
                                    + shellQuoted(SILOMA_WINE) + " " + shellQuoted(SILOMA_PROFILE_PROBE) + " "
                                    + shellQuoted(windowsPath(list)) + " >" + shellQuoted(answers) + " 2>"
                                    + shellQuoted(folder_ + "/wine-errors.txt");
        const int status = std::system(command.c_str());
        if (status != 0)
            throw std::runtime_error("the probe failed under Wine (" + std::to_string(status)
                                     + "): " + readBytes(folder_ + "/wine-errors.txt"));
        std::vector<std::string> lines;
        const std::string text = readBytes(answers);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(std::move(line));
        }
        if (lines.size() != count_)
            throw std::runtime_error("the probe answered " + std::to_string(lines.size()) + " of "
                                     + std::to_string(count_) + " requests");
        return lines;
    }

private:
    std::string folder_;
    std::string requests_;
    std::size_t count_ = 0;
};

TEST(ProfileFunctionsUnderWine, ReaderAndWriterAgreeWithThem)
{
    if (std::string_view(SILOMA_PROFILE_PROBE).empty())
        GTEST_SKIP() << "needs wine64 and the mingw-w64 C compiler when the build is configured "
                        "(scripts/install-deps.sh installs both)";

    const std::vector<ComparedFile> files = comparedFiles();
    TempFolder dir;
    ProfileFunctions functions(dir.path());
    const std::vector<CorpusQuery>& queries = corpusQueries();
    ProfileComparison comparison;
    // For each file: the index of its first answer for the file as made, then for the
    // file after this program's writes; answers follow the order of the queries.
    std::vector<std::size_t> before(files.size());
    std::vector<std::size_t> after(files.size());
    std::vector<std::string> afterBytes(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = dir.file("f" + std::to_string(i) + ".ini");
        const std::string written = dir.file("f" + std::to_string(i) + "-written.ini");
        writeBytes(path, files[i].bytes);
        writeBytes(written, files[i].bytes);
        try {
            IniFile settings(written);
            settings.WriteInteger("Main", "Selected", static_cast<int>(i % 3));
            settings.WriteInteger("Main", "Show", static_cast<int>((i + 1) % 3));
        } catch (const std::exception& error) {
            comparison.writeFailed(files[i], error.what());
        }
        afterBytes[i] = readBytes(written);
        for (const CorpusQuery& query : queries) {
            const std::size_t index = functions.read(path, query.section, query.key);
            if (&query == &queries.front())
                before[i] = index;
        }
        for (const CorpusQuery& query : queries) {
            const std::size_t index = functions.read(written, query.section, query.key);
            if (&query == &queries.front())
                after[i] = index;
        }
    }
    const auto asked = std::chrono::steady_clock::now();
    const std::vector<std::string> answers = functions.ask();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();

    for (std::size_t i = 0; i < files.size(); ++i) {
        std::vector<std::string> theirsBefore;
        std::vector<std::string> theirsAfter;
        for (std::size_t q = 0; q < queries.size(); ++q) {
            theirsBefore.push_back(fromHex(answers[before[i] + q]));
            theirsAfter.push_back(fromHex(answers[after[i] + q]));
        }
        comparison.judge(files[i], theirsBefore, theirsAfter, afterBytes[i],
                         {{"Selected", std::to_string(i % 3)}, {"Show", std::to_string((i + 1) % 3)}});
    }
    for (const std::string& failure : comparison.failures)
        ADD_FAILURE() << failure;
    std::cout << comparison.summary() << " (" << answers.size()
              << " answers of the profile functions); Wine answered in " << seconds << " s\n";
    EXPECT_TRUE(comparison.allAgree());
}

} // namespace
