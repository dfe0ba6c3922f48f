// A line too long to keep whole: the reader keeps only what the rules can still use,
// and must answer exactly as it does with the whole line in memory.

#include "IniFile.h"
#include "ProfileComparison.h"
#include "ProfileText.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

using namespace siloma::test;
using namespace std::string_literals;

namespace {

// Pieces of a byte, of a few and of many: a line's end and what the reader keeps of
// it fall everywhere in them.
constexpr std::size_t kPieces[] = {1, 7, 64};

const std::string kBlanks(200, ' ');
const std::string kLetters(3000, 'a');

TEST(ProfileLongLine, ReadsLongLinesAsTheRulesDo)
{
    const struct {
        const char* name;
        std::string file;
        std::string valueText;
    } cases[] = {
        {"header name between long blank runs", "[ Main" + kBlanks + "]\nShow=1\n", "1"},
        {"header with a long name", "[Main" + kBlanks + "x]\nShow=1\n", ""},
        {"header to its last bracket", "[Main]" + kBlanks + "x]\nShow=1\n", ""},
        {"long text after the header's bracket", "[Main]" + kLetters + "\nShow=1\n", "1"},
        {"a bracket with no closing one is a key", "[Main" + kLetters + "\nShow=1\n", ""},
        {"header name cut at NUL after blanks", "[Main  \0"s + kLetters + "]\n[Main]\nShow=1\n", "1"},
        {"header name cut at NUL far in", "[Main\0"s + kLetters + "]\nShow=1\n", "1"},
        {"section ended by a long header", "[Main]\n[" + kLetters + "]\nShow=1\n", ""},
        {"key name cut at NUL, value far in", "[Main]\nShow\0"s + kLetters + "=5\n", "5"},
        {"key name with long blanks before '='", "[Main]\nShow" + kBlanks + "= 6" + kBlanks + "\n", "6"},
        {"long key name", "[Main]\nShow" + kBlanks + "x=7\nShow=8\n", "8"},
        {"long quoted value", "[Main]\nShow=\"" + kLetters + "\"\n", std::string(2047, 'a')},
        {"long value opening a quote only", "[Main]\nShow=\"" + kLetters + "\n", "\"" + std::string(2046, 'a')},
        {"long quoted value cut at NUL", "[Main]\nShow=\"" + kLetters + "\"\0x\""s, std::string(2047, 'a')},
        {"long value with a blank before NUL", "[Main]\nShow='" + kLetters + " \0'"s, "'" + std::string(2046, 'a')},
        {"quoted value of the buffer's size", "[Main]\nShow=\"" + std::string(2047, 'b') + "\"", std::string(2046, 'b')},
        {"quoted value one longer", "[Main]\nShow=\"" + std::string(2048, 'b') + "\"" + kBlanks, std::string(2047, 'b')},
        {"long first line after a byte order mark", "\xEF\xBB\xBF" + kBlanks + "[Main]\nShow=9", "9"},
        {"byte order mark after blanks is text", kBlanks + "\xEF\xBB\xBF[Main]" + kBlanks + "\nShow=9", ""},
        {"long value line ends the file", "[Main]\nShow=" + kBlanks + "x" + kBlanks, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(siloma::profileValueText(c.file, "Main", "Show"), c.valueText);
        for (const std::size_t lineKept : {3u, 8u, 16u, 1000u}) {
            for (const std::size_t piece : kPieces)
                EXPECT_EQ(valueTextKeeping(c.file, "Main", "Show", lineKept, piece), c.valueText)
                    << "keeping " << lineKept << " in pieces of " << piece;
        }
    }
}

// Files of lines made of the bytes the rules look at, some runs long enough to pass
// the value's bound, read whole and with a few bytes of each line kept.
TEST(ProfileLongLine, AnswersAsTheWholeLineOnRandomFiles)
{
    const std::vector<std::string> tokens = {
        "[",    "]", "=", " ",  "\t", "\x1A", "\0"s,          "\"",      "'",          "Main",
        "Show", "M", "x", "\r", "\n", "\r\n", "\xEF\xBB\xBF", "\nShow=", "\n[Main]\n", "\n[ main ]"};
    std::mt19937 random(2812);
    std::uniform_int_distribution<std::size_t> pick(0, tokens.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::size_t found = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string file = percent(random) < 20 ? "\xEF\xBB\xBF" : "";
        if (percent(random) < 60)
            file += "[Main]\n";
        const int tokenCount = 4 + percent(random) / 4;
        for (int i = 0; i < tokenCount; ++i) {
            const std::string& token = tokens[pick(random)];
            const int repeat = percent(random) < 8 ? 2040 + percent(random) / 10 : (percent(random) < 20 ? 20 : 1);
            for (int r = 0; r < repeat; ++r)
                file += token;
        }
        const std::string whole = siloma::profileValueText(file, "Main", "Show");
        found += whole.empty() ? 0 : 1;
        for (const std::size_t lineKept : {3u, 8u, 16u}) {
            for (const std::size_t piece : kPieces)
                ASSERT_EQ(valueTextKeeping(file, "Main", "Show", lineKept, piece), whole)
                    << "round " << round << " keeping " << lineKept << " in pieces of " << piece;
        }
    }
    EXPECT_GT(found, 100u); // the corpus reaches the key, not only lines around it
}

// The reader on a real file keeps its default bound across its reads of the file.
TEST(ProfileLongLine, IniFileReadsPastALineLongerThanItKeeps)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    const std::string blanks(siloma::kProfileLineKept + siloma::kSettingsReadPiece, ' ');
    writeBytes(path, "[ Main" + blanks + "]\nSelected=3\n");
    EXPECT_EQ(siloma::IniFile(path).ReadInteger("Main", "Selected", -1), 3);
    writeBytes(path, "[Main]\nSelected\0"s + blanks + "x= 4" + blanks);
    EXPECT_EQ(siloma::IniFile(path).ReadInteger("Main", "Selected", -1), 4);
}

} // namespace
