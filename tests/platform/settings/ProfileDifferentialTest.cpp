// The settings reader and writer against the Windows profile functions themselves,
// as Wine implements them: a small Windows program (wine/ProfileProbe.c) answers, for
// thousands of generated settings files, what GetPrivateProfileStringA returns; this
// program's reader must return the same value text, and after this program's writer
// has set "Selected" and "Show", the functions must read the values written and
// every other key as before. Wine starts once for the whole comparison.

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

constexpr std::uint32_t kCorpusSeed = 20261214;
constexpr int kCorpusFiles = 2000;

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

std::string hexOf(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

std::string fromHex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

// Our value text against the functions' answer. In a file the functions decode as
// UTF-8, bytes past ASCII come back as other bytes; there the numbers the program
// makes of the two texts must agree.
bool agree(const std::string& ours, const std::string& theirsHex, bool utf8)
{
    if (!utf8)
        return hexOf(ours) == theirsHex;
    return siloma::profileTextToInt(ours) == siloma::profileTextToInt(fromHex(theirsHex));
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

struct Case {
    std::string name;
    std::string bytes;
    std::string expectedSelected; // from the fixture table; unset for generated files
    bool fromFixture = false;
};

TEST(ProfileFunctionsUnderWine, ReaderAndWriterAgreeWithThem)
{
    if (std::string_view(SILOMA_PROFILE_PROBE).empty())
        GTEST_SKIP() << "needs wine64 and the mingw-w64 C compiler when the build is configured "
                        "(scripts/install-deps.sh installs both)";

    std::vector<Case> cases;
    for (const ReadCase& c : loadReadCases(SILOMA_SETTINGS_READ_CASES))
        cases.push_back({"fixture: " + c.name, c.file, c.valueText, true});
    for (CorpusFile& file : settingsCorpus(kCorpusSeed, kCorpusFiles))
        cases.push_back({file.name, std::move(file.bytes), {}, false});

    TempDir dir;
    ProfileFunctions functions(dir.path());
    const std::vector<CorpusQuery>& queries = corpusQueries();
    // For each case: the index of its first answer for the file as made, then for the
    // file after this program's writes; answers follow the order of the queries.
    std::vector<std::size_t> before(cases.size());
    std::vector<std::size_t> after(cases.size());
    std::vector<std::string> afterBytes(cases.size());
    int writeErrors = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string path = dir.file("f" + std::to_string(i) + ".ini");
        const std::string written = dir.file("f" + std::to_string(i) + "-written.ini");
        writeBytes(path, cases[i].bytes);
        writeBytes(written, cases[i].bytes);
        try {
            IniFile settings(written);
            settings.WriteInteger("Main", "Selected", static_cast<int>(i % 3));
            settings.WriteInteger("Main", "Show", static_cast<int>((i + 1) % 3));
        } catch (const std::exception& error) {
            ++writeErrors;
            ADD_FAILURE() << cases[i].name << ": " << error.what();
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

    int differing = 0;
    int utf8Files = 0;
    int writeThenReadFailures = 0;
    int fixtureRowsWrong = 0;
    int reported = 0;
    const auto report = [&](const Case& c, const std::string& what) {
        if (++reported <= 12)
            ADD_FAILURE() << c.name << ": " << what << "\n  file: " << visibleBytes(c.bytes);
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const bool utf8 = readAsUtf8ByTheProfileFunctions(c.bytes);
        utf8Files += utf8 ? 1 : 0;
        bool differs = false;
        bool writeFailed = false;
        for (std::size_t q = 0; q < queries.size(); ++q) {
            const std::string& section = queries[q].section;
            const std::string& key = queries[q].key;
            const std::string& theirs = answers[before[i] + q];
            const std::string& theirsAfter = answers[after[i] + q];
            const std::string ours = siloma::profileValueText(c.bytes, section, key);
            const std::string oursAfter = siloma::profileValueText(afterBytes[i], section, key);
            const bool same = agree(ours, theirs, utf8);
            const bool sameAfter = agree(oursAfter, theirsAfter, utf8);
            if (!same || !sameAfter) {
                differs = true;
                report(c, "[" + section + "] " + key + ": ours " + hexOf(same ? oursAfter : ours) + ", theirs "
                              + (same ? theirsAfter : theirs) + (same ? " (after the writes)" : ""));
            }
            // After the writes: the values written, and every other key as before.
            std::string expected = theirs;
            if (section == "Main" && key == "Selected")
                expected = hexOf(std::to_string(i % 3));
            else if (section == "Main" && key == "Show")
                expected = hexOf(std::to_string((i + 1) % 3));
            if (theirsAfter != expected) {
                writeFailed = true;
                report(c, "after the writes, [" + section + "] " + key + " reads " + theirsAfter + " instead of "
                              + expected + "\n  written: " + visibleBytes(afterBytes[i]));
            }
        }
        if (c.fromFixture && hexOf(c.expectedSelected) != answers[before[i]]) {
            ++fixtureRowsWrong;
            report(c, "the fixture table says " + hexOf(c.expectedSelected) + ", the functions " + answers[before[i]]);
        }
        differing += differs ? 1 : 0;
        writeThenReadFailures += writeFailed ? 1 : 0;
    }

    std::cout << "compared " << cases.size() << " files (" << answers.size() << " answers of the profile functions): "
              << differing << " read differently, " << writeThenReadFailures
              << " did not read back what was written, " << writeErrors << " write errors, " << fixtureRowsWrong
              << " fixture rows wrong; " << utf8Files << " files read as UTF-8 by the functions; Wine answered in "
              << seconds << " s\n";
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(writeThenReadFailures, 0);
    EXPECT_EQ(fixtureRowsWrong, 0);
}

} // namespace
