// Every key of the settings file as the session reads and writes it: one table
// of file texts and what they read as, and the bytes a write leaves.

#include "Settings.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

using namespace siloma;
using siloma::test::readBytes;
using siloma::test::TempFolder;
using siloma::test::writeBytes;

namespace {

// The file's text without CR, which the Windows build's new lines may hold.
std::string withoutCarriageReturns(std::string text)
{
    // remove() only shifts the kept characters forward and returns their new end. Without the
    // erase() the text would keep its old length and a stale tail.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// One row of the reading table. The name goes only into the failure message, so it has to tell the
// rows apart.
struct ReadCase {
    const char* name;
    std::optional<std::string> file; // none: no file at all
    StoredSettings expected;
};

// Builds the expected settings of a row. Without groupBits the groups stay unset, which is not the
// same as a choice of every group: the row "groups as no number" expects the first, "no group is
// every group" the second.
StoredSettings settingsOf(SymbolSetKind set, ShowOrderKind order, Additions additions = {},
                          std::optional<std::uint32_t> groupBits = std::nullopt)
{
    // The braces fill StoredSettings by position, so a member added before or between these would
    // shift the values.
    StoredSettings settings{set, order, additions, false, std::nullopt};
    if (groupBits)
        settings.groups = GroupChoice::fromBits(*groupBits);
    return settings;
}

// The same settings with SelfGrading found in the file.
StoredSettings kept(StoredSettings settings)
{
    // settings is a by-value copy, so the helpers can be wrapped around settingsOf() without
    // touching anything else.
    settings.selfGradingKept = true;
    return settings;
}

// The same settings with PickGlyph found in the file.
StoredSettings keptPick(StoredSettings settings)
{
    settings.pickGlyphKept = true;
    return settings;
}

// Reads each text from a real file and compares the whole StoredSettings, so a key that wrongly
// changes another setting fails its row as well.
TEST(Settings, EveryKeyReadsAsItsRuleSays)
{
    using Set = SymbolSetKind;
    using Order = ShowOrderKind;
    // Selected and Show are cut to their low 8 bits first and limited to 2 afterwards: 257 is
    // 0x101, so it reads as 1 (Katakana), while limiting first would give 2. -255 ends in the byte
    // 0x01 and reads as 1 too; 200 fits in 8 bits and becomes 2. TypedAnswers and MissedAgain are
    // on for any number but 0, such as 7 or -1. SelfGrading=0 and SelfGrading=x both read as off,
    // but only the number marks the key as kept.
    const ReadCase cases[] = {
        {"no file", std::nullopt, settingsOf(Set::Both, Order::SymbolFirst)},
        {"empty", "", settingsOf(Set::Both, Order::SymbolFirst)},
        {"both choices", "[Main]\nSelected=0\nShow=1\n", settingsOf(Set::Hiragana, Order::ReadingFirst)},
        {"above 2 is 2", "[Main]\nSelected=3\nShow=200\n", settingsOf(Set::Both, Order::Together)},
        {"the low 8 bits", "[Main]\nSelected=257\nShow=-255\n", settingsOf(Set::Katakana, Order::ReadingFirst)},
        {"no number", "[Main]\nSelected=x\nShow=\n", settingsOf(Set::Both, Order::SymbolFirst)},
        {"additions on", "[Practice]\nTypedAnswers=7\nMissedAgain=-1\n",
         settingsOf(Set::Both, Order::SymbolFirst, {true, true})},
        {"additions off", "[Practice]\nTypedAnswers=0\nMissedAgain=x\n", settingsOf(Set::Both, Order::SymbolFirst)},
        {"self-grading on", "[Practice]\nSelfGrading=1\n",
         kept(settingsOf(Set::Both, Order::SymbolFirst, {false, false, true}))},
        {"self-grading off", "[Practice]\nSelfGrading=0\n", kept(settingsOf(Set::Both, Order::SymbolFirst))},
        {"self-grading as no number is no key", "[Practice]\nSelfGrading=x\n",
         settingsOf(Set::Both, Order::SymbolFirst)},
        {"glyph picks on", "[Practice]\nPickGlyph=1\n",
         keptPick(settingsOf(Set::Both, Order::SymbolFirst, {false, false, false, true}))},
        {"glyph picks off", "[Practice]\nPickGlyph=0\n", keptPick(settingsOf(Set::Both, Order::SymbolFirst))},
        {"glyph picks as no number is no key", "[Practice]\nPickGlyph=\n", settingsOf(Set::Both, Order::SymbolFirst)},
        {"groups", "[Practice]\nRows=2\n", settingsOf(Set::Both, Order::SymbolFirst, {}, 2)},
        {"no group is every group", "[Practice]\nRows=0\n", settingsOf(Set::Both, Order::SymbolFirst, {}, 0x7FFF)},
        {"groups as no number", "[Practice]\nRows=x\n", settingsOf(Set::Both, Order::SymbolFirst)},
        {"keys in the other section", "[Practice]\nSelected=0\n[Main]\nRows=2\n",
         settingsOf(Set::Both, Order::SymbolFirst)},
    };
    for (const ReadCase& c : cases) {
        // A new folder for each row: a file left by the row before would spoil "no file", which
        // needs the path to be missing.
        TempFolder folder;
        const std::string file = folder.file("siloma.ini");
        // An empty text still makes a file, so "no file" and "empty" are two different inputs with
        // the same expected result.
        if (c.file)
            writeBytes(file, *c.file);
        EXPECT_EQ(readSettings(file), c.expected) << c.name;
    }
}

// toWrite holds two flags, by position: the first lets the additions be written, the second the
// groups.
struct WriteCase {
    const char* name;
    SettingsToWrite toWrite;
    const char* expected;
};

// [Main] always; [Practice] as the run changed it, in the order of the keys.
TEST(Settings, AWriteLeavesMainAndWhatTheRunChanged)
{
    // These settings hold additions and groups in every row, so "nothing changed" shows that the
    // flags decide what is written, not the values. 0x402 is 1024 + 2, hence Rows=1026.
    const StoredSettings settings = settingsOf(SymbolSetKind::Katakana, ShowOrderKind::Together, {true, false}, 0x402);
    const WriteCase cases[] = {
        {"nothing changed", {false, false}, "[Main]\nSelected=1\nShow=2\n"},
        {"additions", {true, false}, "[Main]\nSelected=1\nShow=2\n[Practice]\nTypedAnswers=1\nMissedAgain=0\n"},
        {"groups", {false, true}, "[Main]\nSelected=1\nShow=2\n[Practice]\nRows=1026\n"},
        {"both", {true, true}, "[Main]\nSelected=1\nShow=2\n[Practice]\nTypedAnswers=1\nMissedAgain=0\nRows=1026\n"},
    };
    for (const WriteCase& c : cases) {
        TempFolder folder;
        const std::string file = folder.file("siloma.ini");
        writeSettings(file, settings, c.toWrite);
        // The whole text is compared, so the order of sections and keys counts, not only their
        // values.
        EXPECT_EQ(withoutCarriageReturns(readBytes(file)), c.expected) << c.name;
        // Only the set is read back, since [Main] is in every row's file while the [Practice] keys
        // are missing from some.
        EXPECT_EQ(readSettings(file).selectedSet, SymbolSetKind::Katakana) << c.name;
    }
}

// SelfGrading is written while it is on, or once the file had it: the files of
// learners who never turn it on keep the two other keys alone.
TEST(Settings, SelfGradingIsWrittenWhileOnOrOnceKept)
{
    struct Case {
        const char* name;
        bool on;
        bool keptBefore;
        const char* expected;
    };
    // "never on" and "off again" both have the setting off and differ only in keptBefore: the
    // first leaves the key out, the second writes SelfGrading=0.
    for (const Case& c :
         {Case{"never on", false, false, "[Main]\nSelected=2\nShow=0\n[Practice]\nTypedAnswers=0\nMissedAgain=0\n"},
          Case{"on", true, false,
               "[Main]\nSelected=2\nShow=0\n[Practice]\nTypedAnswers=0\nMissedAgain=0\nSelfGrading=1\n"},
          Case{"off again", false, true,
               "[Main]\nSelected=2\nShow=0\n[Practice]\nTypedAnswers=0\nMissedAgain=0\nSelfGrading=0\n"}}) {
        TempFolder folder;
        const std::string file = folder.file("siloma.ini");
        StoredSettings settings = settingsOf(SymbolSetKind::Both, ShowOrderKind::SymbolFirst, {false, false, c.on});
        // Set by hand in place of an earlier read that found the key.
        settings.selfGradingKept = c.keptBefore;
        // SelfGrading goes out under the additions flag, together with TypedAnswers and
        // MissedAgain. The groups flag is off, so no Rows line is expected.
        writeSettings(file, settings, {true, false});
        EXPECT_EQ(withoutCarriageReturns(readBytes(file)), c.expected) << c.name;
    }
}

// PickGlyph, like SelfGrading, is written while on or once the file had it.
TEST(Settings, PickGlyphIsWrittenWhileOnOrOnceKept)
{
    struct Case {
        const char* name;
        bool on;
        bool keptBefore;
        const char* expected;
    };
    for (const Case& c :
         {Case{"never on", false, false, "[Main]\nSelected=2\nShow=1\n[Practice]\nTypedAnswers=0\nMissedAgain=0\n"},
          Case{"on", true, false,
               "[Main]\nSelected=2\nShow=1\n[Practice]\nTypedAnswers=0\nMissedAgain=0\nPickGlyph=1\n"},
          Case{"off again", false, true,
               "[Main]\nSelected=2\nShow=1\n[Practice]\nTypedAnswers=0\nMissedAgain=0\nPickGlyph=0\n"}}) {
        TempFolder folder;
        const std::string file = folder.file("siloma.ini");
        // Set by its member name; by position pickGlyph is the fourth value, after selfGrading.
        // selfGrading stays off and not kept here, so its key must not show up beside PickGlyph.
        Additions additions;
        additions.pickGlyph = c.on;
        StoredSettings settings = settingsOf(SymbolSetKind::Both, ShowOrderKind::ReadingFirst, additions);
        settings.pickGlyphKept = c.keptBefore;
        writeSettings(file, settings, {true, false});
        EXPECT_EQ(withoutCarriageReturns(readBytes(file)), c.expected) << c.name;
    }
}

// The learner's own lines stay; the keys are written where they are.
TEST(Settings, AWriteKeepsTheRestOfTheFile)
{
    TempFolder folder;
    const std::string file = folder.file("siloma.ini");
    // [Practice] stands before [Main] and Selected is missing, unlike in a file that a write makes
    // from nothing.
    writeBytes(file, "; mine\n[Practice]\nRows=1\nOther=x\n[Main]\nShow=1\n");
    writeSettings(file, settingsOf(SymbolSetKind::Hiragana, ShowOrderKind::SymbolFirst, {}, 4), {false, true});
    // Rows and Show change where they stand. Selected has no line yet, so it is added at the end
    // of [Main], after Show. TypedAnswers and MissedAgain stay out, because the additions flag is
    // off.
    EXPECT_EQ(withoutCarriageReturns(readBytes(file)),
              "; mine\n[Practice]\nRows=4\nOther=x\n[Main]\nShow=0\nSelected=0\n");
}

} // namespace

// YoonRows, the yōon groups, is written with Rows while one is chosen or once
// the file had it, and read together with Rows: Rows=0 with yōon groups is a
// choice of yōon alone.
TEST(Settings, YoonRowsAreWrittenWhileChosenOrOnceKeptAndReadWithRows)
{
    // Hides the WriteCase of the unnamed namespace inside this test; the same goes for ReadCase
    // below.
    struct WriteCase {
        const char* name;
        std::uint32_t rows;
        std::uint32_t yoonRows;
        bool keptBefore;
        const char* expected;
    };
    // The numbers are the bits in decimal: 0x7FFF is 32767, 0x401 is 1024 + 1 = 1025 and 0x7FF is
    // 2047.
    for (const WriteCase& c : {
             WriteCase{"none chosen", 0x7FFF, 0, false, "[Main]\nSelected=2\nShow=0\n[Practice]\nRows=32767\n"},
             WriteCase{"some chosen", 0x2, 0x401, false,
                       "[Main]\nSelected=2\nShow=0\n[Practice]\nRows=2\nYoonRows=1025\n"},
             WriteCase{"yoon alone", 0, 0x7FF, false, "[Main]\nSelected=2\nShow=0\n[Practice]\nRows=0\nYoonRows=2047\n"},
             WriteCase{"left out again", 0x7FFF, 0, true,
                       "[Main]\nSelected=2\nShow=0\n[Practice]\nRows=32767\nYoonRows=0\n"},
         }) {
        TempFolder folder;
        const std::string file = folder.file("siloma.ini");
        StoredSettings settings = settingsOf(SymbolSetKind::Both, ShowOrderKind::SymbolFirst);
        settings.groups = GroupChoice::fromBits(c.rows, c.yoonRows);
        settings.yoonRowsKept = c.keptBefore;
        writeSettings(file, settings, {false, true});
        EXPECT_EQ(withoutCarriageReturns(readBytes(file)), c.expected) << c.name;
        const StoredSettings read = readSettings(file);
        // For "yoon alone" this shows that Rows=0 beside a YoonRows other than 0 comes back as no
        // rows, and not as every group.
        EXPECT_EQ(read.groups, settings.groups) << c.name;
        // The key counts as kept whenever the write left it in the file, even as YoonRows=0 in
        // "left out again".
        EXPECT_EQ(read.yoonRowsKept, c.yoonRows != 0 || c.keptBefore) << c.name;
    }
    struct ReadCase {
        const char* file;
        std::optional<GroupChoice> groups;
    };
    // YoonRows alone reads as if Rows were 0, and YoonRows=x as if the key were missing. With both
    // at 0 nothing would be left to practise, so the default choice is expected, as for Rows=0
    // alone.
    for (const ReadCase& c : {
             ReadCase{"[Practice]\nRows=0\n", GroupChoice()},
             ReadCase{"[Practice]\nYoonRows=4\n", GroupChoice::fromBits(0, 4)},
             ReadCase{"[Practice]\nRows=1\nYoonRows=x\n", GroupChoice::fromBits(1)},
             ReadCase{"[Practice]\nRows=0\nYoonRows=0\n", GroupChoice()},
         }) {
        TempFolder folder;
        const std::string file = folder.file("siloma.ini");
        writeBytes(file, c.file);
        EXPECT_EQ(readSettings(file).groups, c.groups) << c.file;
    }
    // The comparisons above build both sides with fromBits(), so they could not notice if it
    // dropped the yōon bits. This line does.
    EXPECT_EQ(GroupChoice::fromBits(0, 4).yoonBits(), 4u);
}
