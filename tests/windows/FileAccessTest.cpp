// The file access under the settings file and the help text, on the Windows API:
// opening (missing files, folders, devices, the read-only attribute, Cyrillic
// names), the facts a writer goes by, following links, and reading a file whole,
// with writers kept out (the help text: a file held open for writing is refused) or
// let in (the progress file).

#include "WindowsTestSupport.h"

#include "FileAccess.h"
#include "WholeFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace siloma::files;
using namespace siloma::wintest;
using namespace std::chrono_literals;

// Words rather than enum values let the case tables state what they expect and make a failed
// comparison readable. Any status other than Opened or Missing comes out as "failed".
const char* statusName(OpenStatus status)
{
    return status == OpenStatus::Opened ? "opened" : status == OpenStatus::Missing ? "missing" : "failed";
}

TEST(WindowsNames, FilesOfTheCurrentFolderAreNamedWithDotBackslash)
{
    EXPECT_EQ(nameInCurrentFolder("siloma.ini"), ".\\siloma.ini");
}

TEST(WindowsOpen, OnlyRegularFilesOpenAndTheReadOnlyAttributeRefusesUpdates)
{
    TempFolder dir;
    writeBytes(dir.file("plain.ini"), "[Main]\r\nSelected=1\r\n");
    writeBytes(dir.file("read-only.ini"), "r");
    // The attribute goes on after the bytes, because Windows refuses to open a read-only file for
    // writing.
    setAttributes(dir.file("read-only.ini"), FILE_ATTRIBUTE_READONLY);
    writeBytes(dir.file("Настройки силомы.ini"), "кириллица");
    ASSERT_TRUE(::CreateDirectoryW(widen(dir.file("folder.ini")).c_str(), nullptr));
    // Each row gives the outcome of opening one path for reading and then for update. In the
    // second row the single character after the folder's path, its separator, becomes a forward
    // slash, so both separators must lead to the same file. A missing file and a missing folder
    // both count as missing, while something that exists but is not a regular file counts as
    // failed, as does a name that cannot be UTF-8.
    const struct {
        std::string path;
        const char* reading;
        const char* update;
        std::string bytes; // read through the file opened for reading
    } cases[] = {
        {dir.file("plain.ini"), "opened", "opened", "[Main]\r\nSelected=1\r\n"},
        {dir.file("plain.ini").replace(dir.path().size(), 1, "/"), "opened", "opened", "[Main]\r\nSelected=1\r\n"},
        {dir.file("read-only.ini"), "opened", "failed", "r"},
        {dir.file("Настройки силомы.ini"), "opened", "opened", "кириллица"},
        {dir.file("missing.ini"), "missing", "missing", ""},
        {dir.file("missing folder\\siloma.ini"), "missing", "missing", ""},
        {dir.file("folder.ini"), "failed", "failed", ""},
        {"NUL", "failed", "failed", ""},
        {"\xff\xfe not UTF-8", "failed", "failed", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // This result stays alive through the update open below and is read only afterwards, so
        // the rows expecting "opened" twice also need the two opens to share the file with each
        // other.
        OpenResult reading = openForReading(c.path);
        EXPECT_STREQ(statusName(reading.status), c.reading);
        EXPECT_STREQ(statusName(openForUpdate(c.path).status), c.update);
        std::string bytes;
        // Where nothing was opened, bytes stays empty and matches the empty string in the row.
        if (reading.status == OpenStatus::Opened) {
            EXPECT_TRUE(reading.file.readToEnd(bytes));
        }
        EXPECT_EQ(bytes, c.bytes);
    }
    // Opening for update must neither truncate nor write: this file was opened that way twice,
    // under two spellings.
    EXPECT_EQ(readBytes(dir.file("plain.ini")), "[Main]\r\nSelected=1\r\n") << "an open changed the file";
}

TEST(WindowsFile, WritesAtOffsetsResizesAndReportsItsFacts)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "0123456789");
    {
        OpenResult opened = openForUpdate(path);
        ASSERT_EQ(opened.status, OpenStatus::Opened);
        // The facts may be absent, so they are asserted before being dereferenced.
        const auto facts = opened.file.facts();
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->size, 10u);
        EXPECT_TRUE(facts->singleLink);
        EXPECT_TRUE(facts->writeAllowed);
        EXPECT_TRUE(facts->ownedByProcess) << "a file this process made";
        // This write starts inside the ten bytes and runs past their end: offset 8 plus four bytes
        // gives a length of 12, "01234567abcd". The next one overwrites only the "2" at offset 2,
        // giving "01X34567abcd".
        EXPECT_TRUE(opened.file.writeAt(8, "abcd"));
        EXPECT_TRUE(opened.file.writeAt(2, "X"));
        EXPECT_TRUE(opened.file.sync());
        // Read by path while the file is still open for update, so that open must let others read.
        EXPECT_EQ(readBytes(path), "01X34567abcd");
        // Shrinking keeps the front of the file: the first five of the twelve bytes, "01X34", are
        // checked again after the block has closed it.
        EXPECT_TRUE(opened.file.resize(5));
        EXPECT_EQ(opened.file.facts()->size, 5u);
    }
    EXPECT_EQ(readBytes(path), "01X34");

    // A second hard link gives the file two names, so singleLink must turn false even when it is
    // asked through the first name.
    ASSERT_TRUE(::CreateHardLinkW(widen(dir.file("other name.ini")).c_str(), widen(path).c_str(), nullptr));
    EXPECT_FALSE(openForReading(path).file.facts()->singleLink);

    // Done last, and checked through an open for reading, since a read-only file no longer opens
    // for update.
    setAttributes(path, FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(openForReading(path).file.facts()->writeAllowed);
}

TEST(WindowsLinks, ThePathOfTheFileItselfIsWhatAWriteChanges)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "x");
    // A name the system takes to the same file: another spelling of the folder.
    std::string resolved;
    {
        // The extra "." component changes the spelling but not the file. The resolved path is
        // copied out of the block so that the file is closed before it is written again by name.
        const OpenResult opened = openForUpdate(dir.path() + "\\.\\siloma.ini");
        ASSERT_STREQ(statusName(opened.status), "opened");
        resolved = opened.place.path();
    }
    // The resolved path may be spelt differently from the original, so the test compares what a
    // write through it changes, not the two strings.
    writeBytes(resolved, "through the resolved name");
    EXPECT_EQ(readBytes(path), "through the resolved name");
    EXPECT_EQ(openForUpdate(dir.file("missing.ini")).place.path(), dir.file("missing.ini"));

    const std::string link = dir.file("link.ini");
    // Making a symbolic link can need a privilege the test run lacks, so a refusal skips the rest;
    // the checks above have already run by then.
    if (!::CreateSymbolicLinkW(widen(link).c_str(), widen(path).c_str(), 0))
        GTEST_SKIP() << "symbolic links cannot be made here: " << systemTextOf(::GetLastError());
    if (readBytes(link) != readBytes(path))
        GTEST_SKIP() << "this system's symbolic links do not lead to their target"; // Wine 8
    std::string target;
    {
        const OpenResult opened = openForUpdate(link);
        ASSERT_STREQ(statusName(opened.status), "opened");
        target = opened.place.path();
    }
    EXPECT_EQ(readBytes(target), readBytes(path));
    // The link's own name must be gone from the path, or a writer replacing the file would replace
    // the link and leave its target as it was.
    EXPECT_EQ(target.find("link.ini"), std::string::npos) << target;
}

TEST(WindowsFolderLock, ExcludesAnotherTakerAndIsFreedWhenItsHolderIsKilled)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    {
        // Held in a block of its own so that this process has let go before the child asks for the
        // same lock.
        const FolderLock first = FolderLock::acquireFor(path, 1s);
        ASSERT_TRUE(first.held());
    }
    Signal ready("lock-ready");
    // The child gets another spelling of the same path, so the lock has to follow the folder and
    // not the text of the path. If the child cannot take the lock it exits without signalling, and
    // the wait below runs out.
    ChildProcess holder("hold-lock", {dir.path() + "/./siloma.ini", ready.name()});
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(ready.waitFor(60s)) << "the child did not take the lock";
    EXPECT_FALSE(FolderLock::acquireFor(path, 300ms).held()) << "a lock held by another process was taken";
    // A killed process runs no destructors, so only the system's own clean-up can free the lock.
    holder.kill();
    const auto start = std::chrono::steady_clock::now();
    // The wait allows 10 s but the check below only 5 s, which tells a lock freed late from one
    // never freed.
    const FolderLock after = FolderLock::acquireFor(path, 10s);
    EXPECT_TRUE(after.held());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the lock of a killed program was not freed";
}

// ---- The help text's file -----------------------------------------------------

// What a read gives: "read: <bytes>", or the status and the system's text.
std::string errorOf(const std::string& path, std::uint64_t maxBytes = 1 << 20,
                    WhileReading others = WhileReading::KeepWritersOut)
{
    const WholeFile file = readWholeRegularFile(path, maxBytes, others);
    if (file.status == WholeFile::Status::Read)
        return "read: " + file.bytes;
    std::string text = file.systemText;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const char* status = file.status == WholeFile::Status::Missing    ? "missing: "
                         : file.status == WholeFile::Status::TooLarge ? "too large: "
                                                                      : "unreadable: ";
    return status + text + (file.bytes.empty() ? "" : " with bytes");
}

// The system's texts for the errors these tests meet, as Wine's message table
// has them in English and in Russian (without their line break); the file access
// says "Error N" for a code the system has no text for, as Wine 8 has none for
// ERROR_FILE_TOO_LARGE. The language is the one the test run states
// (SILOMA_EXPECTED_UI_LANGUAGE=ru for the Russian run), never the one that the
// code under test finds.
struct WineText {
    DWORD error;
    const char* english;
    const char* russian;
};
const WineText wineTexts[] = {
    {ERROR_FILE_NOT_FOUND, "File not found.", "Файл не найден."},
    {ERROR_PATH_NOT_FOUND, "Path not found.", "Путь не найден."},
    {ERROR_ACCESS_DENIED, "Access denied.", "Доступ запрещён."},
    {ERROR_SHARING_VIOLATION, "Sharing violation.", "Конфликт совместного доступа."},
    {ERROR_INVALID_PARAMETER, "Invalid parameter.", "Неверный параметр."},
    {ERROR_FILE_TOO_LARGE, "Error 223", "Error 223"},
};

bool russianRun()
{
    // The call returns 0 when the variable is unset or empty, and such a run expects the English
    // texts.
    wchar_t wanted[8] = L"";
    return ::GetEnvironmentVariableW(L"SILOMA_EXPECTED_UI_LANGUAGE", wanted, 8) > 0 && std::wstring(wanted) == L"ru";
}

std::string wineTextOf(DWORD error)
{
    for (const WineText& text : wineTexts) {
        if (text.error == error)
            return russianRun() ? text.russian : text.english;
    }
    // ADD_FAILURE fails the test without returning, which a function with a return value needs. A
    // case expecting a new error code needs its row in wineTexts first.
    ADD_FAILURE() << "no text written down here for error " << error;
    return {};
}

// The texts above are Wine's; Windows itself words them otherwise.
bool underWine()
{
    // Every Windows process has ntdll loaded, so its handle is simply looked up; only Wine's copy
    // exports this function.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(WindowsHelpFile, ReadsRegularFilesWholeAndGivesTheSystemsTextOtherwise)
{
    if (!underWine())
        GTEST_SKIP() << "the system texts expected here are Wine's";
    TempFolder dir;
    writeBytes(dir.file("Help.txt"), "\xCF\xF0\xE8\xE2\xE5\xF2\r\n");
    writeBytes(dir.file("Справка.txt"), "text");
    writeBytes(dir.file("ten.txt"), "0123456789");
    ASSERT_TRUE(::CreateDirectoryW(widen(dir.file("folder.txt")).c_str(), nullptr));
    const struct {
        std::string path;
        std::uint64_t maxBytes;
        std::string result;
    } cases[] = {
        {dir.file("Help.txt"), 1 << 20, "read: \xCF\xF0\xE8\xE2\xE5\xF2\r\n"},
        {dir.file("Справка.txt"), 1 << 20, "read: text"},
        {dir.file("ten.txt"), 10, "read: 0123456789"},
        {dir.file("ten.txt"), 9, "too large: " + wineTextOf(ERROR_FILE_TOO_LARGE)},
        {dir.file("missing.txt"), 1 << 20, "missing: " + wineTextOf(ERROR_FILE_NOT_FOUND)},
        {dir.file("missing\\Help.txt"), 1 << 20, "missing: " + wineTextOf(ERROR_PATH_NOT_FOUND)},
        {dir.file("folder.txt"), 1 << 20, "unreadable: " + wineTextOf(ERROR_ACCESS_DENIED)},
        {"NUL", 1 << 20, "unreadable: " + wineTextOf(ERROR_INVALID_PARAMETER)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(errorOf(c.path, c.maxBytes), c.result);
    }
}

// The help text keeps writers out; a file that is only ever replaced whole (the
// progress file) lets them in, for its own writers hold it open while they replace it.
TEST(WindowsHelpFile, FileHeldOpenForWritingByAnotherProgramIsRefused)
{
    if (!underWine())
        GTEST_SKIP() << "the system texts expected here are Wine's";
    TempFolder dir;
    const std::string path = dir.file("Help.txt");
    writeBytes(path, "help");
    const struct {
        const char* access;
        const char* share;
        WhileReading others;
        std::string result;
    } cases[] = {
        {"write", "r", WhileReading::KeepWritersOut, "unreadable: " + wineTextOf(ERROR_SHARING_VIOLATION)},
        {"write", "rwd", WhileReading::KeepWritersOut, "unreadable: " + wineTextOf(ERROR_SHARING_VIOLATION)},
        {"read", "r", WhileReading::KeepWritersOut, "read: help"},
        {"read", "rwd", WhileReading::KeepWritersOut, "read: help"},
        {"write", "r", WhileReading::LetWritersIn, "read: help"},
        {"write", "rwd", WhileReading::LetWritersIn, "read: help"},
        {"read", "r", WhileReading::LetWritersIn, "read: help"},
        // The other program lets no one write: a reader that would let writers in is
        // no more refused than any reader.
        {"write", "-", WhileReading::LetWritersIn, "unreadable: " + wineTextOf(ERROR_SHARING_VIOLATION)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.access) + ", sharing " + c.share
                     + (c.others == WhileReading::LetWritersIn ? ", writers let in" : ", writers kept out"));
        Signal ready("open"), release("release");
        ChildProcess other("hold-open", {path, c.access, c.share, ready.name(), release.name()});
        ASSERT_TRUE(ready.waitFor(60s)) << "the other program did not open the file";
        EXPECT_EQ(errorOf(path, 1 << 20, c.others), c.result);
        release.set();
        EXPECT_EQ(other.waitForExit(30s), 0);
    }
    EXPECT_EQ(errorOf(path), "read: help") << "once the other program has closed it";
}

// ctest runs this once more with Wine's user language Russian, and then
// SILOMA_EXPECTED_UI_LANGUAGE=ru.
TEST(WindowsHelpFile, SystemTextIsInTheUsersLanguage)
{
    if (!underWine())
        GTEST_SKIP() << "the system texts expected here are Wine's";
    if (russianRun()) {
        EXPECT_EQ(PRIMARYLANGID(::GetUserDefaultUILanguage()), LANG_RUSSIAN);
    }
    EXPECT_EQ(errorOf("C:\\no such folder\\Help.txt"), "missing: " + wineTextOf(ERROR_PATH_NOT_FOUND));
}

} // namespace
