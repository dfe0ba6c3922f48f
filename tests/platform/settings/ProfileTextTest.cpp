// The text rules of the settings file: value texts as the Windows profile functions
// return them, their conversion to integers, and the edit of one key's line.

#include "ProfileText.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using siloma::IniFile;
using namespace siloma::test;
using namespace std::string_literals;

namespace {

// Checks each fixture row twice: the reader alone on the bytes in memory, then IniFile on the same
// bytes written to disk, which adds file reading and the conversion to an integer.
TEST(ProfileValueText, AnswersAsTheProfileFunctionsOnTheFixtureTable)
{
    const std::vector<ReadCase> cases = loadReadCases(SILOMA_SETTINGS_READ_CASES);
    // A loop over an empty or cut-down table would pass without checking anything, so the test
    // stops here when fewer than 20 rows are loaded.
    ASSERT_GE(cases.size(), 20u);
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    // The rows share one path: each overwrites the file, and a new IniFile is made for the read,
    // so no reader object carries over to the next row.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(siloma::profileValueText(c.file, "Main", "Selected"), c.valueText);
        // The same file read from disk, through the conversion.
        writeBytes(path, c.file);
        // The same -77 stands on both sides, so a text that does not convert must give the
        // caller's default. The expected number comes from profileTextToInt itself; this line
        // proves only that the file route agrees with it, while ProfileTextToInt below checks the
        // conversion against fixed numbers.
        EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", -77),
                  siloma::profileTextToInt(c.valueText).value_or(-77));
    }
}

TEST(ProfileValueText, FurtherCases)
{
    // Longer than the 2047 bytes a value text can have. Quoted contents of 2046, 2047, 2048 and
    // 3000 bytes must come back as 2046, 2046, 2047 and 2047.
    const std::string longValue(3000, '7');
    // Some literals below are split after a hex escape because the escape takes every hex digit
    // that follows: "\x1A3" would be one escape, not Ctrl-Z and the digit 3.
    const struct {
        const char* name;
        // A std::string built with the s suffix keeps the NUL bytes inside a row; a const char*
        // would end the file at the first one.
        std::string file;
        // The text before any conversion. It is empty both for a key that is not found and for one
        // with an empty value.
        std::string valueText;
    } cases[] = {
        {"empty file", "", ""},
        {"key in another section only", "[Other]\nSelected=1\n[Main]\nShow=1\n", ""},
        {"key only in the second Main: the first section wins", "[Main]\nShow=1\n[Main]\nSelected=1\n", ""},
        {"key before any section", "Selected=1\n[Main]\n", ""},
        {"line without '=' is the key, empty, and hides a later one", "[Main]\nSelected\nSelected=3\n", ""},
        {"Ctrl-Z is a blank",
         "\x1A[Main]\x1A\nSelected\x1A=\x1A"
         "3\x1A\n",
         "3"},
        {"other control bytes are not",
         "[Main]\nSelected=\x1C"
         "3\xA0\n",
         "\x1C"
         "3\xA0"},
        {"NUL ends the value", "[Main]\nSelected=3\0 4\n"s, "3"},
        {"NUL ends a name", "[Main\0x]\nSelected\0y=3\n"s, "3"},
        {"NUL after the quotes' content keeps the opening quote", "[Main]\nSelected=\"3\0\"\n"s, "\"3"},
        {"blanks before '=' belong to a name cut at NUL", "[Main]\nSelected \0=3\n"s, ""},
        {"header without ']' is a key line of the section before", "[Main]\n[Other=1\nSelected=3\n", "3"},
        {"broken header does not end the section", "[Main]\n[Other\nSelected=3\n", "3"},
        {"header with text after ']'", "[Main] ; the drill\nSelected=3\n", "3"},
        {"blanks inside quotes kept", "[Main]\nSelected=\" 3 \"\n", " 3 "},
        {"lone quote kept", "[Main]\nSelected=\"\n", "\""},
        {"mixed quotes kept", "[Main]\nSelected=\"3'\n", "\"3'"},
        {"empty quotes", "[Main]\nSelected=''\n", ""},
        {"BOM not on the first line", "\n\xEF\xBB\xBF[Main]\nSelected=3\n", ""},
        {"mixed line ends", "[Main]\r\rShow=1\n\r\nSelected=3", "3"},
        {"long quoted value cut after the quotes go", "[Main]\nSelected=\"" + longValue + "\"\n",
         longValue.substr(0, 2047)},
        // The closing quote is dropped only when it fits the buffer: a content of 2047
        // bytes then loses its last byte too.
        {"quoted value of 2046 bytes", "[Main]\nSelected='" + longValue.substr(0, 2046) + "'\n",
         longValue.substr(0, 2046)},
        {"quoted value of 2047 bytes", "[Main]\nSelected='" + longValue.substr(0, 2047) + "'\n",
         longValue.substr(0, 2046)},
        {"quoted value of 2048 bytes", "[Main]\nSelected='" + longValue.substr(0, 2048) + "'\n",
         longValue.substr(0, 2047)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(siloma::profileValueText(c.file, "Main", "Selected"), c.valueText);
    }
}

// ---- Editing one key -----------------------------------------------------------------

// The edit lands on the line the reader reads, whatever the line looks like.
TEST(ProfileWithValue, EditsTheLineTheReaderReads)
{
    // Whole files are compared, so a row also fails when bytes outside the edited value change. In
    // "Selected=0\0 9 \n" the old value runs from 0 to 9, and the blank after it stays:
    // "Selected=1 \n". A section without the key gets a new line after its last one.
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"bare key gets '=' and the value after its name", "[Main]\n\tSelected \nSelected=0\n",
         "[Main]\n\tSelected=1 \nSelected=0\n"},
        {"bare key cut at NUL keeps its bytes", "[Main]\nSelected\0x\n"s, "[Main]\nSelected\0x=1\n"s},
        {"value after NUL replaced whole", "[Main]\nSelected=0\0 9 \n"s, "[Main]\nSelected=1 \n"},
        {"Ctrl-Z around the value kept",
         "[Main]\nSelected=\x1A"
         "0\x1A\n",
         "[Main]\nSelected=\x1A"
         "1\x1A\n"},
        {"header with Ctrl-Z found", "\x1A[Main]\x1A\nShow=0\n", "\x1A[Main]\x1A\nShow=0\nSelected=1\n"},
        {"key after a broken header of the same section", "[Main]\n[Other\nSelected=0\n",
         "[Main]\n[Other\nSelected=1\n"},
        {"header cut at NUL is the section", "[Main\0x]\n"s, "[Main\0x]\nSelected=1\n"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string after = siloma::profileWithValue(c.before, "Main", "Selected", "1");
        EXPECT_EQ(after, c.after);
        // Reads the edit back through the reader's own rules. In the first row, changing the later
        // "Selected=0" instead would still read as empty, since the bare key above hides it.
        EXPECT_EQ(siloma::profileValueText(after, "Main", "Selected"), "1");
    }
}

// ---- Conversion ------------------------------------------------------------------

TEST(ProfileTextToInt, ConvertsAsTheProgramReadsValues)
{
    // Equal to no value in the table, so a refused text cannot be mistaken for a converted one.
    constexpr std::int32_t kDefault = -77;
    const struct {
        const char* text;
        // nullopt means the text is refused, which differs from 0. Hex digits give a 32-bit
        // pattern, and a minus sign then negates it: "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1. Nine
        // hex digits are refused even for a small number, as in "$000000001", while decimal
        // accepts any leading zeros shown here.
        std::optional<std::int32_t> value;
    } cases[] = {
        {"1", 1},
        {"0x1", 1},
        {"0X1", 1},
        {"$1", 1},
        {"3", 3},
        {"7", 7},
        {"255", 255},
        {"-1", -1},
        {"256", 256},
        {"257", 257},
        {"-255", -255},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"00000000000000000000012", 12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1a", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$FFFFFFFF", -1},
        {"0xFFFFFFFF", -1},
        {"$ffffffff", -1},
        {"$80000000", -2147483647 - 1},
        {"-$1", -1},
        {"-$FFFFFFFF", 1},
        {"-$80000000", -2147483647 - 1},
        {"+$A", 10},
        {"x1F", 31},
        {"X1f", 31},
        {"-x10", -16},
        {" 0x10", 16},
        {"-0x10", -16},
        {"$00000001", 1},
        {"$000000001", std::nullopt},
        {"$123456789", std::nullopt},
        {"0x", std::nullopt},
        {"0X", std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"0x0x1", std::nullopt},
        {"0x-1", std::nullopt},
        {"$-1", std::nullopt},
        {"$G", std::nullopt},
        {"0x 1", std::nullopt},
        {"$ 1", std::nullopt},
        {"  5", 5},
        {"\t5", 5},
        {"+5", 5},
        {"- 1", std::nullopt},
        {"5 ", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {" ", std::nullopt},
        {"\xD9\xA1", std::nullopt},
    };
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(siloma::profileTextToInt(c.text), c.value);
        // Quoted in the file, the value text is exactly the text.
        writeBytes(path, std::string("[Main]\r\nSelected=\"") + c.text + "\"\r\n");
        // Without the quotes the reader would trim outer blanks: "5 " would arrive as "5" and
        // convert, instead of giving the default.
        EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", kDefault), c.value.value_or(kDefault));
    }
}

} // namespace
