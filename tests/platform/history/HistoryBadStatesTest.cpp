// Files that are not this program's history, or not whole: moved aside as they were,
// with their logs, and a new history started; a newer version's left alone byte for
// byte.

#include "HistoryDatabase.h"
#include "HistoryTestFiles.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace siloma::test {
namespace {

using history::HistoryDatabase;
using Status = HistoryDatabase::Opened::Status;
using Written = HistoryDatabase::Written::Status;

// This program's schema, as a file of an older or newer version would have it.
const std::string OurSchema = "CREATE TABLE answers(at INTEGER NOT NULL, kana TEXT NOT NULL, right INTEGER NOT NULL, "
                              "typed TEXT, ms INTEGER NOT NULL);"
                              "CREATE TABLE starting_totals(kana TEXT PRIMARY KEY, shown INTEGER NOT NULL, "
                              "right INTEGER NOT NULL, missed INTEGER NOT NULL, last_missed INTEGER NOT NULL);"
                              "PRAGMA application_id = 1397312589;";

// A history of this program's with enough answers for several pages, closed.
void makeHistory(const std::string& file)
{
    // The destructor closes the database on return, so callers damage a file that nobody holds
    // open.
    HistoryDatabase history(file);
    // Throws instead of asserting, because a GoogleTest assertion would leave only this helper and
    // the case would go on without its file.
    if (history.open(true).status != Status::Ready)
        throw std::runtime_error("no history made");
    std::vector<history::Answer> answers;
    for (int i = 0; i < 2000; ++i)
        answers.push_back(numberedAnswer(i));
    history.append(answers);
}

// Overwrites count bytes at offset with a pattern that no page has.
void overwrite(const std::string& file, std::size_t offset, std::size_t count)
{
    std::string bytes = readBytes(file);
    // Stops at the end of the file, so the damage does not change its length. The pattern begins
    // 0xA5, 0xA4, 0xA7 and repeats after 256 bytes.
    for (std::size_t i = 0; i < count && offset + i < bytes.size(); ++i)
        bytes[offset + i] = static_cast<char>(0xA5 ^ i);
    writeBytes(file, bytes);
}

// One way for the file to be bad: make builds it at the given path in an empty folder, and name
// identifies the case in a failure.
struct BadState {
    const char* name;
    std::function<void(const std::string& file)> make;
    std::vector<const char*> companions; // files beside it that are moved aside with it
};

TEST(HistoryBadStates, MovedAsideWithTheirLogsAndANewHistoryStarted)
{
    const std::vector<BadState> cases = {
        {"a text file", [](const std::string& f) { writeBytes(f, "не база данных\n"); }, {}},
        {"a text file with a stale log and journal",
         [](const std::string& f) {
             writeBytes(f, std::string(4096, 'x'));
             writeBytes(f + "-wal", std::string(33, 'w'));
             writeBytes(f + "-journal", "journal");
         },
         {"-wal", "-journal"}},
        {"another program's database", [](const std::string& f) { makeDatabase(f, "CREATE TABLE notes(x);"); }, {}},
        {"another application id",
         [](const std::string& f) {
             makeDatabase(f, OurSchema + "PRAGMA application_id = 7; PRAGMA user_version = 1;");
         },
         {}},
        {"this program's id without a schema version", [](const std::string& f) { makeDatabase(f, OurSchema); }, {}},
        {"this program's id without its tables",
         [](const std::string& f) {
             // Here id and version are right, but answers has the wrong columns and
             // starting_totals is absent, so the tables themselves have to be looked at.
             makeDatabase(f, "CREATE TABLE answers(x); PRAGMA application_id = 1397312589; PRAGMA user_version = 1;");
         },
         {}},
        {"a truncated history",
         [](const std::string& f) {
             makeHistory(f);
             const std::string bytes = readBytes(f);
             // The first half still begins with a valid SQLite header, so the damage does not show
             // in the first bytes.
             writeBytes(f, bytes.substr(0, bytes.size() / 2));
         },
         {}},
        {"a history with an overwritten page",
         [](const std::string& f) {
             makeHistory(f);
             overwrite(f, 3 * 4096, 64); // the fourth page's header
         },
         {}},
        {"a history with an overwritten page and a stale log",
         [](const std::string& f) {
             makeHistory(f);
             // With pages of 4096 bytes this starts at 8192, the third page, and leaves the header
             // page with id and version as it was.
             overwrite(f, 2 * 4096, 2000);
             // One byte repeated cannot form the header of a write-ahead log, so SQLite has
             // nothing to replay from it; it must still be kept with the file.
             writeBytes(f + "-wal", std::string(4096 + 32, '\x37'));
         },
         {"-wal"}},
    };
    for (const BadState& bad : cases) {
        SCOPED_TRACE(bad.name);
        // A new folder for each case, so that a ".damaged" file of one case cannot meet the next.
        // Its name goes beyond ASCII to take the move through such a path as well.
        TempFolder folder("siloma-история");
        const std::string file = folder.file("siloma-history.sqlite");
        bad.make(file);
        // Read before open, which moves the file away and puts a new one under its name.
        const std::string before = readBytes(file);
        std::vector<std::string> companionsBefore;
        for (const char* companion : bad.companions)
            companionsBefore.push_back(readBytes(file + companion));

        HistoryDatabase history(file);
        // Without create a missing file stays missing, but a bad one is still replaced by a new
        // history.
        const auto opened = history.open(false);
        ASSERT_EQ(opened.status, Status::MovedAside) << opened.detail;
        EXPECT_EQ(opened.aside, file + ".damaged");
        EXPECT_FALSE(opened.detail.empty());
        // Compared inside EXPECT_TRUE, so that a failure prints the short message and not the
        // bytes of two databases.
        EXPECT_TRUE(readBytes(opened.aside) == before) << opened.aside << " is not the file as it was";
        // The suffix comes after the companion's own: "siloma-history.sqlite-wal" becomes
        // "siloma-history.sqlite-wal.damaged". The index pairs each name with the bytes saved
        // above.
        for (std::size_t i = 0; i < bad.companions.size(); ++i)
            EXPECT_TRUE(readBytes(file + bad.companions[i] + ".damaged") == companionsBefore[i])
                << "its " << bad.companions[i] << " is not as it was";

        // The new history is empty, this program's, and takes answers.
        EXPECT_TRUE(history.ready());
        EXPECT_EQ(history.answerCount(), 0u);
        ASSERT_EQ(history.append({numberedAnswer(1)}).status, Written::Written);
        // Read from the file while the history still has it open, so the answer must already be
        // visible to others.
        EXPECT_EQ(answersIn(file), std::vector<history::Answer>{numberedAnswer(1)});
        EXPECT_EQ(valueIn(file, "PRAGMA application_id"), "1397312589");
    }
}

TEST(HistoryBadStates, AnEmptyFileBecomesTheHistory)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-history.sqlite");
    writeBytes(file, "");
    HistoryDatabase history(file);
    // A file of no bytes is a valid empty database to SQLite, so it is neither missing nor damaged
    // and gets the schema even without create.
    const auto opened = history.open(false);
    EXPECT_EQ(opened.status, Status::Ready) << opened.detail;
    EXPECT_EQ(history.append({numberedAnswer(2)}).status, Written::Written);
    // No ".damaged" file appears. The other two are there because the history is still open in
    // write-ahead mode.
    EXPECT_EQ(entriesOf(folder.path()), "siloma-history.sqlite siloma-history.sqlite-shm siloma-history.sqlite-wal");
}

TEST(HistoryBadStates, ANewerVersionsHistoryIsLeftByteForByteAndOnlyRead)
{
    TempFolder folder;
    const std::string file = folder.file("siloma-history.sqlite");
    // The version 2 is one above the 1 that this program writes, and the extra table stands for a
    // change it does not know.
    makeDatabase(file, OurSchema
                           + "PRAGMA user_version = 2; CREATE TABLE later(x);"
                             "INSERT INTO answers VALUES (1000, 'か', 1, 'ka', 300), (2000, 'き', 0, NULL, 900);");
    const std::string before = readBytes(file);
    {
        // The inner scope closes the history before the bytes are compared, so that a write made
        // on closing would be noticed too.
        HistoryDatabase history(file);
        // Create is allowed here on purpose: even so, nothing may be made or changed.
        const auto opened = history.open(true);
        ASSERT_EQ(opened.status, Status::Newer) << opened.detail;
        // Not ready means that no answers are taken; the figures below can still be read.
        EXPECT_FALSE(history.ready());
        EXPECT_EQ(history.answerCount(), 2u);
        EXPECT_EQ(history.kanaCounts(10).size(), 2u);
        // Each of the three ways to write must report failure and not throw or claim success.
        EXPECT_EQ(history.append({numberedAnswer(3)}).status, Written::Failed);
        EXPECT_FALSE(history.importStartingTotals({{"か", 1, 1, 0, 0}}));
        EXPECT_FALSE(history.clear());
    }
    EXPECT_TRUE(readBytes(file) == before) << "the file changed";
    // No log, shared memory or ".damaged" file is left beside it, so reading leaves no trace in
    // the folder either.
    EXPECT_EQ(entriesOf(folder.path()), "siloma-history.sqlite");
}

} // namespace
} // namespace siloma::test
