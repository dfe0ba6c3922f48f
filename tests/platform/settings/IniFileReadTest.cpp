// The settings object reading real files: missing files, sections and keys, files
// that are no regular files, lines cut between two reads, files of any size.

#include "IniFile.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

using siloma::IniFile;
using namespace siloma::test;

namespace {

TEST(IniFileRead, MissingFileSectionOrKeyGivesTheDefault)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", 2), 2);
    EXPECT_EQ(IniFile(dir.file("no/such/folder.ini")).ReadInteger("Main", "Show", 0), 0);
    EXPECT_FALSE(fs::exists(path)) << "reading must not create the file";

    writeBytes(path, "[Main]\nShow=1\n[Other]\nSelected=1\n");
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", 2), 2);
    EXPECT_EQ(IniFile(path).ReadInteger("main", "SHOW", 0), 1);
    EXPECT_EQ(IniFile(path).ReadInteger("Absent", "Show", 0), 0);
}

TEST(IniFileRead, FolderFifoAndDeviceReadAsEmptyWithoutWaiting)
{
    TempFolder dir;
    const std::string fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    EXPECT_EQ(IniFile(fifo).ReadInteger("Main", "Selected", 2), 2);
    EXPECT_EQ(IniFile(dir.path()).ReadInteger("Main", "Selected", 2), 2);
    EXPECT_EQ(IniFile("/dev/zero").ReadInteger("Main", "Selected", 2), 2);
}

// Lines cut between two reads of the file read as whole lines: the file is made so
// that the first read of kSettingsReadPiece bytes ends at each place around the key
// lines, in them and between a CR and its LF.
TEST(IniFileRead, LinesCutBetweenReadsAreWhole)
{
    static_assert(siloma::kSettingsReadPiece == 256 * 1024, "the cuts below are placed for 256 KiB reads");
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    constexpr std::size_t kPiece = 256 * 1024;
    for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
        // From a cut before the header's line end to one after the last key's line.
        for (std::size_t filler = kPiece - 30; filler <= kPiece + 2; ++filler) {
            SCOPED_TRACE("filler " + std::to_string(filler) + ", line end size " + std::to_string(lineEnd.size()));
            const std::string file = ";" + std::string(filler - 1, '-') + lineEnd + "[Main]" + lineEnd
                                     + "Selected=12345" + lineEnd + "Show=1" + lineEnd;
            writeBytes(path, file);
            EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", -1), 12345);
            EXPECT_EQ(IniFile(path).ReadInteger("Main", "Show", -1), 1);
        }
    }
}

// The whole file is read, however far into it the section lies; a file that grows
// past the first reads of it is still read to its end.
TEST(IniFileRead, ReadsTheWholeFile)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    const std::string filler = ";" + std::string(20 * 1024 * 1024, '-') + "\n";
    writeBytes(path, "[Other]\n" + filler + "[Main]\nShow=1\n" + filler + "Selected=12345");
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Show", -1), 1);
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", -1), 12345);
}

// Several keys read in one pass give what each gives read alone: keys found early,
// late, in other sections, missing, or without a number, with the sections'
// names and keys matched as the single reads match them; and a key still sought
// when the others are known is read to the end of the file.
TEST(IniFileRead, SeveralKeysInOnePassReadAsEachAlone)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    const std::string filler = ";" + std::string(300 * 1024, '-') + "\r\n";
    writeBytes(path, "[main]\r\nShow=0x10\r\n" + filler + "[Practice]\r\nRows = 5\r\nTypedAnswers=yes\r\n" + filler
                         + "[Main]\r\nSelected=1\r\n[Late]\r\nKey=-7");
    const IniFile settings(path);
    const IniFile::Key keys[] = {
        {"Main", "Show", -1},      {"Main", "Selected", -1}, {"PRACTICE", "rows", -1}, {"Practice", "TypedAnswers", 3},
        {"Practice", "Absent", 4}, {"Late", "Key", 0},       {"Absent", "Key", 9}};
    // Literals from the rules: the first [main] is the section ("Selected" in the
    // second one is not read), "0x10" is 16, a value that is no number gives the default.
    const std::vector<std::int32_t> expected = {16, -1, 5, 3, 4, -7, 9};
    EXPECT_EQ(settings.ReadIntegers(keys), expected);
    for (std::size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(settings.ReadInteger(keys[i].section, keys[i].key, keys[i].defaultValue), expected[i]) << i;
    EXPECT_EQ(IniFile(dir.file("missing.ini")).ReadIntegers(keys), (std::vector<std::int32_t>{-1, -1, -1, 3, 4, 0, 9}));
    EXPECT_TRUE(settings.ReadIntegers({}).empty());
}

} // namespace
