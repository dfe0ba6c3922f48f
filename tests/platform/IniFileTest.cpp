// The settings file: value texts as the Windows profile functions return them, their
// conversion to integers, and writes that keep every other byte, on real files.

#include "IniFile.h"
#include "Privileges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using siloma::IniFile;

namespace {

// ---- Helpers -------------------------------------------------------------------

// A private folder, readable by everyone so that an unprivileged child can reach it.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X characters in this buffer with the name it picked, so the
        // pattern must be a writable string and path_ can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "siloma-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        // mkdtemp makes the folder with mode 0700. Without the wider mode, a child running as
        // another user could not even reach the files inside.
        fs::permissions(path_, fs::perms(0755));
    }
    // A copy would remove the same folder in its own destructor while the first object still uses
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Some tests leave folders without write permission, and remove_all could not empty those. The
    // owner's bits are therefore given back first. Every step takes an error code, so a failed
    // cleanup throws nothing out of the destructor.
    ~TempDir()
    {
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        // The iterator opens a subfolder only when it is advanced past it, so the permissions set
        // in the loop body are in place before the walk goes down into that folder.
        for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::end(it); it.increment(error)) {
            // is_directory follows links, hence the second test: changing permissions through a
            // link would alter its target, which may lie outside this folder.
            if (it->is_directory(error) && !it->is_symlink(error))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
        fs::remove_all(path_, error);
    }

    const std::string& path() const { return path_; }
    // Only builds the path and creates nothing. The name may have several parts, such as
    // "b/real.ini".
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// A file the test cannot read is a fault of the test, never an empty file.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // ADD_FAILURE marks the test as failed but lets it go on. The text returned then differs
        // from the contents the tests expect, so the comparison fails as well.
        ADD_FAILURE() << "the test cannot read " << path;
        return "(unreadable)";
    }
    std::ostringstream bytes;
    // For an empty file this insertion sets the fail bit of bytes, because no character was
    // copied. str() still returns the empty string, so the stream's state is not checked.
    bytes << in.rdbuf();
    return bytes.str();
}

// Truncates an existing file in place, so its owner and mode stay as they were. A new file gets
// its mode from the umask, which is why tests that depend on a mode call chmod afterwards.
void writeBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order. Sorting lets tests compare with a
    // written list, and since hidden names are included too, a leftover temporary file shows up
    // whatever it is called.
    std::sort(names.begin(), names.end());
    return names;
}

unsigned modeOf(const std::string& path)
{
    struct stat status {};
    // A masked mode is at most 07777, so this value cannot equal any mode a test expects, and a
    // file that is missing fails the comparison.
    if (::stat(path.c_str(), &status) != 0)
        return 0xFFFFFFFFu;
    return status.st_mode & 07777u;
}

// The message of the error a write raises, or "no error".
std::string writeError(const std::string& fileName, std::string_view key, std::int32_t value)
{
    // The constructor is inside the try block too, so an error raised there is reported in the
    // same way. Exceptions of types other than runtime_error pass through and fail the test.
    try {
        IniFile(fileName).WriteInteger("Main", key, value);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

// Runs body in a child process and returns what it returned; the child's limits and
// identity can change without touching the test process.
std::string runInChild(const std::function<std::string()>& body)
{
    // The child sends its result through this pipe. Each side closes the end it does not use. If
    // the parent kept its write end open, its read loop would never see the end of the data.
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // A gtest failure recorded in the child does not count in the parent, so the body must
        // report through its returned text. The child then leaves by _exit, which neither returns
        // into the test framework nor destroys the TempDir objects it shares by name with the
        // parent.
        const std::string result = body();
        const ssize_t written = ::write(channel[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[256];
    ssize_t n = 0;
    // A read may return only part of the text, so the pieces are joined until read returns 0, once
    // the child has closed its end by exiting.
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    // The wait comes after the pipe is drained. In the other order, a child with more text than
    // the pipe can hold would block in write and never exit.
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

// Runs body as the unprivileged user nobody when the tests run as root (root ignores
// permission bits).
std::string runUnprivileged(const std::function<std::string()>& body)
{
    // Without root there is nothing to drop, so the body runs in the test process itself and any
    // change it makes to that process stays.
    if (::geteuid() != 0)
        return body();
    return runInChild([&] {
        // The order matters: groups and group id go first, because after the user id is given up
        // the process may no longer change them. Setting the real, effective and saved ids
        // together leaves no way back to root within the child.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0)
            return std::string("could not drop privileges");
        return body();
    });
}

// ---- The fixture table of value texts -------------------------------------------

// Undoes the table's escapes: \n \r \t \\ \xNN, and c{N} for the character c N times.
std::string unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash as the very last character starts no escape and is copied as it is.
        if (c == '\\' && i + 1 < text.size()) {
            const char kind = text[++i];
            if (kind == 'n')
                out += '\n';
            else if (kind == 'r')
                out += '\r';
            else if (kind == 't')
                out += '\t';
            else if (kind == '\\')
                out += '\\';
            else if (kind == 'x' && i + 2 < text.size()) {
                // Takes exactly two hex digits: for \xEF the text "EF" becomes the byte 239. i
                // stands on the x here, so adding 2 moves it to the last digit and the loop's own
                // increment steps past it.
                out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else
                throw std::runtime_error("unknown escape in fixture: " + std::string(text));
            continue;
        }
        const std::size_t close = text.find('}', i);
        // A brace is a repeat count only if a character has already been produced and digits alone
        // stand between the braces. Otherwise it is ordinary text, so "{3}" at the start or "a{b}"
        // stays unchanged.
        if (c == '{' && !out.empty() && close != std::string_view::npos && close > i + 1
            && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           text.begin() + static_cast<std::ptrdiff_t>(close), [](char d) { return d >= '0' && d <= '9'; })) {
            const auto count = std::stoul(std::string(text.substr(i + 1, close - i - 1)));
            // The character to repeat is already in out once, so N is at least 1 and N - 1 copies
            // are added: "7{3000}" appends 2999 more. Since the last output character is what
            // repeats, it may come from an escape, as in "\t{3}" for three tabs.
            out.append(count - 1, out.back());
            i = close;
            continue;
        }
        out += c;
    }
    return out;
}

struct ReadCase {
    std::string name;
    // The contents of the settings file, not its path.
    std::string file;
    std::string valueText;
};

// Reads one case per line: name, file contents and expected value text, separated by real tabs.
// Blank lines and lines starting with # are skipped. A missing fixture or a wrong number of
// columns throws, so a damaged table cannot pass as a shorter one.
std::vector<ReadCase> loadReadCases()
{
    std::ifstream in(SILOMA_SETTINGS_READ_CASES, std::ios::binary);
    if (!in)
        throw std::runtime_error("fixture missing: " SILOMA_SETTINGS_READ_CASES);
    std::vector<ReadCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> columns;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            columns.push_back(line.substr(start, tab - start));
        // The rest after the last tab is added even when empty. A line that ends in a tab thus has
        // an empty third column, which is how an expected empty value text is written.
        columns.push_back(line.substr(start));
        if (columns.size() != 3)
            throw std::runtime_error("fixture line without three columns: " + line);
        // Escapes are undone only after the split, so a \t inside a column becomes a tab in the
        // contents without being taken for a separator.
        cases.push_back({columns[0], unescape(columns[1]), unescape(columns[2])});
    }
    return cases;
}

TEST(ProfileValueText, AnswersAsTheProfileFunctionsOnTheFixtureTable)
{
    const std::vector<ReadCase> cases = loadReadCases();
    // Guards against a fixture that has lost its lines: with no cases the loop below would check
    // nothing and the test would pass.
    ASSERT_GE(cases.size(), 20u);
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(siloma::profileValueText(c.file, "Main", "Selected"), c.valueText);
        // The same file read from disk, through the conversion.
        writeBytes(path, c.file);
        // Ties the two paths together: reading from disk must give what converting the expected
        // text gives, and the default -77 where that text is no integer.
        EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", -77),
                  siloma::profileTextToInt(c.valueText).value_or(-77));
    }
}

TEST(ProfileValueText, FurtherCases)
{
    // Longer than the 2047 characters a value text may have. The quoted case shows the order of
    // steps: cutting first would drop the closing quote and leave the opening one in the result,
    // so the pair must be removed before the cut.
    const std::string longValue(3000, '7');
    // The cases fix what counts as structure. A header needs its closing bracket, but text after
    // the bracket does no harm. Only the first section of a name is searched. Quotes are removed
    // only as a matching pair, so a single quote or a mixed pair stays in the value.
    const struct {
        const char* name;
        std::string file;
        std::string valueText;
    } cases[] = {
        {"empty file", "", ""},
        {"key in another section only", "[Other]\nSelected=1\n[Main]\nShow=1\n", ""},
        {"key only in the second Main: the first section wins", "[Main]\nShow=1\n[Main]\nSelected=1\n", ""},
        {"key before any section", "Selected=1\n[Main]\n", ""},
        {"line without '=' before the key", "[Main]\nSelected\nSelected=3\n", "3"},
        {"broken header does not end the section", "[Main]\n[Other\nSelected=3\n", "3"},
        {"header with text after ']'", "[Main] ; the drill\nSelected=3\n", "3"},
        {"blanks inside quotes kept", "[Main]\nSelected=\" 3 \"\n", " 3 "},
        {"lone quote kept", "[Main]\nSelected=\"\n", "\""},
        {"mixed quotes kept", "[Main]\nSelected=\"3'\n", "\"3'"},
        {"empty quotes", "[Main]\nSelected=''\n", ""},
        {"BOM not on the first line", "\n\xEF\xBB\xBF[Main]\nSelected=3\n", ""},
        {"mixed line ends", "[Main]\r\rShow=1\n\r\nSelected=3", "3"},
        {"long quoted value cut after the quotes go", "[Main]\nSelected=\"" + longValue + "\"\n", longValue.substr(0, 2047)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(siloma::profileValueText(c.file, "Main", "Selected"), c.valueText);
    }
}

// ---- Conversion ------------------------------------------------------------------

TEST(ProfileTextToInt, ConvertsAsTheProgramReadsValues)
{
    // No row of the table converts to -77, so this result from ReadInteger can only mean that the
    // default was used.
    constexpr std::int32_t kDefault = -77;
    // Decimal text must fit a signed 32-bit integer, with leading zeros allowed in any number. Hex
    // text is limited to eight digits, zeros included: $00000001 is 1 but $000000001 is refused.
    // Its bits are then taken as signed and the sign applied with wrap-around, so $FFFFFFFF is -1,
    // -$FFFFFFFF is 1 and -$80000000 stays the lowest integer. Blanks may come before the sign but
    // not after it or after the digits.
    const struct {
        const char* text;
        // nullopt means the text is no integer, which is different from the value 0. The lowest
        // integer is written as -2147483647 - 1 because the literal 2147483648 does not fit an
        // int.
        std::optional<std::int32_t> value;
    } cases[] = {
        {"1", 1}, {"0x1", 1}, {"0X1", 1}, {"$1", 1}, {"3", 3}, {"7", 7}, {"255", 255}, {"-1", -1},
        {"256", 256}, {"257", 257}, {"-255", -255}, {"0", 0}, {"-0", 0}, {"007", 7},
        {"00000000000000000000012", 12}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1a", std::nullopt}, {"1.0", std::nullopt},
        {"1e3", std::nullopt}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$FFFFFFFF", -1}, {"0xFFFFFFFF", -1}, {"$ffffffff", -1}, {"$80000000", -2147483647 - 1},
        {"-$1", -1}, {"-$FFFFFFFF", 1}, {"-$80000000", -2147483647 - 1}, {"+$A", 10},
        {"x1F", 31}, {"X1f", 31}, {"-x10", -16}, {" 0x10", 16}, {"-0x10", -16},
        {"$00000001", 1}, {"$000000001", std::nullopt}, {"$123456789", std::nullopt},
        {"0x", std::nullopt}, {"0X", std::nullopt}, {"$", std::nullopt}, {"x", std::nullopt},
        {"0x0x1", std::nullopt}, {"0x-1", std::nullopt}, {"$-1", std::nullopt}, {"$G", std::nullopt},
        {"0x 1", std::nullopt}, {"$ 1", std::nullopt},
        {"  5", 5}, {"\t5", 5}, {"+5", 5}, {"- 1", std::nullopt}, {"5 ", std::nullopt},
        {"+-1", std::nullopt}, {"--1", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt},
        {" ", std::nullopt}, {"\xD9\xA1", std::nullopt},
    };
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(siloma::profileTextToInt(c.text), c.value);
        // Quoted in the file, the value text is exactly the text.
        writeBytes(path, std::string("[Main]\r\nSelected=\"") + c.text + "\"\r\n");
        EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", kDefault), c.value.value_or(kDefault));
    }
}

// ---- Reading files ---------------------------------------------------------------

TEST(IniFileRead, MissingFileSectionOrKeyGivesTheDefault)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", 2), 2);
    // Here the folders in the path are missing as well, and reading must still give the default
    // without an error.
    EXPECT_EQ(IniFile(dir.file("no/such/folder.ini")).ReadInteger("Main", "Show", 0), 0);
    EXPECT_FALSE(fs::exists(path)) << "reading must not create the file";

    // [Main] lacks Selected while [Other] has it with the value 1, so getting the default 2 shows
    // that the search stops at the end of the section.
    writeBytes(path, "[Main]\nShow=1\n[Other]\nSelected=1\n");
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", 2), 2);
    EXPECT_EQ(IniFile(path).ReadInteger("main", "SHOW", 0), 1);
    EXPECT_EQ(IniFile(path).ReadInteger("Absent", "Show", 0), 0);
}

TEST(IniFileRead, FolderFifoAndDeviceReadAsEmptyWithoutWaiting)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo.ini");
    // No process ever opens the other end. A plain blocking open for reading would wait for a
    // writer and hang the test here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    EXPECT_EQ(IniFile(fifo).ReadInteger("Main", "Selected", 2), 2);
    EXPECT_EQ(IniFile(dir.path()).ReadInteger("Main", "Selected", 2), 2);
    // This device never reports an end of file, so a reader that simply reads to the end would not
    // stop by itself.
    EXPECT_EQ(IniFile("/dev/zero").ReadInteger("Main", "Selected", 2), 2);
}

// Lines cut between two reads of the file (64 KiB each) read as whole lines.
TEST(IniFileRead, LinesCutBetweenReadsAreWhole)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    constexpr std::size_t kChunk = 64 * 1024;
    for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
        // The comment line is filler bytes long, so each step moves the 64 KiB boundary by one
        // byte, from inside the comment, across the header and the Selected line, into the Show
        // line or to its end. With CR LF and filler = kChunk - 15 the cut gives "Selec" and
        // "ted=12345"; with kChunk - 1 it falls between CR and LF.
        for (std::size_t filler = kChunk - 30; filler <= kChunk + 2; ++filler) {
            SCOPED_TRACE("filler " + std::to_string(filler) + ", line end size " + std::to_string(lineEnd.size()));
            const std::string file = ";" + std::string(filler - 1, '-') + lineEnd + "[Main]" + lineEnd + "Selected=12345"
                                     + lineEnd + "Show=1" + lineEnd;
            writeBytes(path, file);
            EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", -1), 12345);
            EXPECT_EQ(IniFile(path).ReadInteger("Main", "Show", -1), 1);
        }
    }
}

TEST(IniFileRead, StopsAtTheReadLimit)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    const std::string head = "[Main]\nShow=1\n;";
    const std::string keyLine = "Selected=12345";
    // The leading ; in head makes the filler a comment. The 1 is for the line end after it and the
    // 11 for "Selected=12", so exactly these 11 bytes of the key line lie below the limit.
    const std::string filler(siloma::kMaxSettingsRead - head.size() - 1 - 11, '-');
    // The key line crosses the limit after "Selected=12": the cut line is no line.
    writeBytes(path, head + filler + "\n" + keyLine + "\n");
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Show", -1), 1);
    // Taking the cut line as it stands would give 12, a number the file does not contain. The
    // default is expected instead.
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", -1), -1);
    // A file that ends right at the limit is read to its end.
    writeBytes(path, head + filler + "\nSelected=12");
    // Both files have the same first kMaxSettingsRead bytes, so a reader can tell them apart only
    // by finding out whether more bytes follow. Here none do, and the last line counts although it
    // has no line end.
    ASSERT_EQ(fs::file_size(path), siloma::kMaxSettingsRead);
    EXPECT_EQ(IniFile(path).ReadInteger("Main", "Selected", -1), 12);
}

// ---- Writing ---------------------------------------------------------------------

struct Write {
    // One call of WriteInteger; the section is "Main" in every case.
    const char* key;
    std::int32_t value;
};

TEST(IniFileWrite, ChangesOnlyTheKeyLineOrAddsWhatIsMissing)
{
    // More digits than a value text read from the file may have. A writer that replaced only the
    // part it had read would leave the remaining nines behind the new value.
    const std::string nines(3000, '9');
    // Only the value's own bytes change: "  show = 1  " becomes "  show = 2  " with its blanks,
    // while quotes go away with the old value. Added lines use the line end the file already has,
    // or LF where it has none, and a last line without one gets it first, so "k=v" at the end
    // becomes "k=v\r\n" before [Main] is appended.
    const struct {
        const char* name;
        std::optional<std::string> before; // nullopt: no file
        std::vector<Write> writes;
        std::string after;
    } cases[] = {
        {"new file", std::nullopt, {{"Selected", 2}, {"Show", 0}}, "[Main]\nSelected=2\nShow=0\n"},
        {"empty file", "", {{"Selected", 1}}, "[Main]\nSelected=1\n"},
        {"CR LF file with other sections, comments and blank lines",
         "; settings\r\n\r\n[Other]\r\nSelected=5\r\n\r\n[Main]\r\n  show = 1  \r\n; note\r\nselected=\"0\" \r\n\r\n[Last]\r\nx=y",
         {{"Selected", 1}, {"Show", 2}},
         "; settings\r\n\r\n[Other]\r\nSelected=5\r\n\r\n[Main]\r\n  show = 2  \r\n; note\r\nselected=1 \r\n\r\n[Last]\r\nx=y"},
        {"key added after the section's last line, before its blank lines",
         "[Main]\nSelected=1\n\n\n[Other]\nk=v\n", {{"Show", 2}},
         "[Main]\nSelected=1\nShow=2\n\n\n[Other]\nk=v\n"},
        {"section appended to a file without final line end", "[Other]\r\nk=v", {{"Selected", 2}, {"Show", 0}},
         "[Other]\r\nk=v\r\n[Main]\r\nSelected=2\r\nShow=0\r\n"},
        {"key matched without case keeps its spelling", "[ mAIN ]\nSELECTED = 0\n", {{"Selected", 1}},
         "[ mAIN ]\nSELECTED = 1\n"},
        {"only the first of duplicate keys and sections", "[Main]\nSelected=0\nSelected=0\n[Main]\nSelected=0\n",
         {{"Selected", 1}}, "[Main]\nSelected=1\nSelected=0\n[Main]\nSelected=0\n"},
        {"key of the second Main section goes to the first", "[Main]\nA=1\n[Main]\nShow=1\n", {{"Show", 2}},
         "[Main]\nA=1\nShow=2\n[Main]\nShow=1\n"},
        {"header on the last line without line end", "[Main]", {{"Selected", 2}}, "[Main]\nSelected=2\n"},
        {"key on the last line without line end", "[Main]\r\nSelected=0", {{"Show", 1}},
         "[Main]\r\nSelected=0\r\nShow=1\r\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[Main]\r\nSelected=0\r\n", {{"Selected", 1}},
         "\xEF\xBB\xBF[Main]\r\nSelected=1\r\n"},
        {"lone CR line ends", "[Main]\rSelected=0\r", {{"Show", 1}}, "[Main]\rSelected=0\rShow=1\r"},
        {"quoted and empty values replaced", "[Main]\nSelected=\"1\"\nShow=  \n", {{"Selected", 0}, {"Show", 2}},
         "[Main]\nSelected=0\nShow=2  \n"},
        {"a line without '=' is not the key", "[Main]\nSelected\n", {{"Selected", 1}}, "[Main]\nSelected\nSelected=1\n"},
        {"long value replaced whole", "[Main]\nSelected=" + nines + "\n", {{"Selected", 1}}, "[Main]\nSelected=1\n"},
        {"negative value", "[Main]\nShow=0\n", {{"Show", -5}}, "[Main]\nShow=-5\n"},
    };
    TempDir dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, so the listing at the end shows only what this case
        // left.
        const std::string folder = dir.file(std::to_string(number++));
        fs::create_directory(folder);
        const std::string path = folder + "/siloma.ini";
        if (c.before)
            writeBytes(path, *c.before);
        // One object makes all the writes and then reads the values back, so each call must see
        // what the previous one wrote. No case writes a key twice, so all values must still be
        // there at the end.
        IniFile settings(path);
        for (const Write& w : c.writes)
            settings.WriteInteger("Main", w.key, w.value);
        EXPECT_EQ(readBytes(path), c.after);
        for (const Write& w : c.writes)
            EXPECT_EQ(settings.ReadInteger("Main", w.key, -77), w.value);
        EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"siloma.ini"}) << "a temporary file was left";
    }
}

TEST(IniFileWrite, RelativeNameIsTakenInTheCurrentFolder)
{
    TempDir dir;
    const fs::path previous = fs::current_path();
    // The current folder belongs to the whole process. The results are therefore stored and
    // compared only after the previous folder is restored, which also happens before the TempDir
    // is removed.
    fs::current_path(dir.path());
    IniFile("./siloma.ini").WriteInteger("Main", "Selected", 1);
    const std::string written = readBytes(dir.file("siloma.ini"));
    fs::remove(dir.file("siloma.ini"));
    // A folder now takes the file's name, which makes the next write fail. The message must carry
    // the name as the caller gave it, not a path made absolute on the way.
    fs::create_directory(dir.file("siloma.ini"));
    const std::string error = writeError("./siloma.ini", "Selected", 1);
    fs::current_path(previous);

    EXPECT_EQ(written, "[Main]\nSelected=1\n");
    EXPECT_EQ(error, "Unable to write to ./siloma.ini");
}

TEST(IniFileWrite, PermissionBitsAndOwnerAreKept)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "[Main]\nSelected=0\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    // Only root may give a file to another user, so the owner is checked only in that case.
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    // Content that arrives by way of a temporary file would bring the owner and mode of that new
    // file with it, unless the writer carries over those of the old one.
    IniFile(path).WriteInteger("Main", "Selected", 1);
    EXPECT_EQ(readBytes(path), "[Main]\nSelected=1\n");
    EXPECT_EQ(modeOf(path), 0640u);
    if (root) {
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65534u);
    }

    // A new file gets the mode of any new file of the process.
    const mode_t previous = ::umask(027);
    // The umask 027 turns the usual 0666 into 0640. It applies to the whole process, so it is in
    // force only around this one write.
    IniFile(dir.file("new.ini")).WriteInteger("Main", "Selected", 1);
    ::umask(previous);
    EXPECT_EQ(modeOf(dir.file("new.ini")), 0640u);
    // Stands last, so that the checks that need no root have already run when the test reports
    // itself as skipped.
    SILOMA_SKIP_UNLESS_ROOT("a file of another owner and group, to check that they are kept (the mode was checked)");
}

TEST(IniFileWrite, SymbolicLinksAreFollowedAndStayLinks)
{
    TempDir dir;
    fs::create_directory(dir.file("a"));
    fs::create_directory(dir.file("b"));
    const std::string target = dir.file("b/real.ini");
    writeBytes(target, "[Main]\r\nSelected=0\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // A relative link text is resolved from the folder of the link, not from the current one. The
    // chain runs from a/siloma.ini through a/middle.ini to b/real.ini and so crosses into another
    // folder.
    fs::create_symlink("../b/real.ini", dir.file("a/middle.ini"));
    fs::create_symlink("middle.ini", dir.file("a/siloma.ini"));

    IniFile(dir.file("a/siloma.ini")).WriteInteger("Main", "Selected", 1);
    EXPECT_EQ(readBytes(target), "[Main]\r\nSelected=1\r\n");
    EXPECT_EQ(modeOf(target), 0640u);
    // Renaming a new file onto the given name would replace the link by a regular file and leave
    // the real target with its old contents.
    EXPECT_TRUE(fs::is_symlink(dir.file("a/siloma.ini")));
    EXPECT_EQ(fs::read_symlink(dir.file("a/siloma.ini")), "middle.ini");
    EXPECT_EQ(fs::read_symlink(dir.file("a/middle.ini")), "../b/real.ini");
    // Both folders are listed because a temporary file could be left beside the link as well as
    // beside the target.
    EXPECT_EQ(entriesOf(dir.file("a")), (std::vector<std::string>{"middle.ini", "siloma.ini"}));
    EXPECT_EQ(entriesOf(dir.file("b")), std::vector<std::string>{"real.ini"});

    // A link to a file not yet there creates its target.
    fs::create_symlink("created.ini", dir.file("a/dangling.ini"));
    // The target is created next to the link, in folder a, because the link text has no folder
    // part.
    IniFile(dir.file("a/dangling.ini")).WriteInteger("Main", "Show", 2);
    EXPECT_TRUE(fs::is_symlink(dir.file("a/dangling.ini")));
    EXPECT_EQ(readBytes(dir.file("a/created.ini")), "[Main]\nShow=2\n");

    // A loop of links can be neither read nor written.
    fs::create_symlink("loop2.ini", dir.file("a/loop1.ini"));
    fs::create_symlink("loop1.ini", dir.file("a/loop2.ini"));
    EXPECT_EQ(IniFile(dir.file("a/loop1.ini")).ReadInteger("Main", "Show", 0), 0);
    EXPECT_EQ(writeError(dir.file("a/loop1.ini"), "Show", 1), "Unable to write to " + dir.file("a/loop1.ini"));
}

// ---- Write failures --------------------------------------------------------------

TEST(IniFileWriteFailure, NonRegularFileInPlaceOfTheFileIsAWriteError)
{
    TempDir dir;
    const std::string folder = dir.file("siloma.ini");
    fs::create_directory(folder);
    // With a file inside, the folder also shows that a failed write removes nothing from it.
    writeBytes(folder + "/inside", "x");
    EXPECT_EQ(writeError(folder, "Selected", 1), "Unable to write to " + folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"inside"});

    const std::string fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // Nobody reads from this FIFO, so a plain blocking open for writing would hang here instead of
    // giving an error.
    EXPECT_EQ(writeError(fifo, "Selected", 1), "Unable to write to " + fifo);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"fifo.ini", "siloma.ini"}));

    // A device (a private copy of /dev/null, where this process may make one) reads as
    // empty and is not replaced by a file.
    const std::string device = dir.file("device.ini");
    // Device 1, 3 is the null device on Linux. The node is made in the test's own folder, so a
    // writer that did replace it would not harm the system's device.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root (" << std::strerror(errno)
                     << "); the folder and the FIFO were checked";
    EXPECT_EQ(IniFile(device).ReadInteger("Main", "Selected", 2), 2);
    EXPECT_EQ(writeError(device, "Selected", 1), "Unable to write to " + device);
    EXPECT_TRUE(fs::is_character_file(device));
}

// Whether the unprivileged user may create files in folder (the setup under test).
bool canCreateIn(const std::string& folder)
{
    // The answer holds for the identity of the calling process, so the tests call this inside the
    // body given to runUnprivileged.
    const std::string probe = folder + "/probe";
    // O_EXCL makes the call fail if the name exists already, so the unlink below removes only a
    // file made here. The probe has to go because the tests list the folder afterwards.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

TEST(IniFileWriteFailure, ReadOnlyFileIsLeftUnchanged)
{
    TempDir dir;
    // In a writable folder a user can replace even a read-only file by renaming another onto it.
    // The refusal expected below must therefore come from respecting the file's own mode.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0); // the folder itself is writable
    const std::string path = dir.file("siloma.ini");
    const std::string before = "[Main]\r\nSelected=1\r\nShow=2\r\n";
    writeBytes(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

    const std::string result = runUnprivileged([&] {
        if (!canCreateIn(dir.path()))
            return std::string("skip: the folder cannot be written by the unprivileged user");
        const std::int32_t read = IniFile(path).ReadInteger("Main", "Show", 0);
        // The value read and the error text travel as one string, since a string is all that
        // runInChild can bring back.
        return std::to_string(read) + " " + writeError(path, "Selected", 0);
    });
    // The skip is decided here because GTEST_SKIP in a child process would not mark the test in
    // the parent.
    if (result.starts_with("skip"))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "2 Unable to write to " + path);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(modeOf(path), 0444u);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"siloma.ini"});
}

TEST(IniFileWriteFailure, UnreadableFileReadsAsDefaultAndIsLeftUnchanged)
{
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir.file("siloma.ini");
    const std::string before = "[Main]\nSelected=1\n";
    writeBytes(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0); // writable but not readable: its bytes cannot be kept

    const std::string result = runUnprivileged([&] {
        if (!canCreateIn(dir.path()))
            return std::string("skip: the folder cannot be written by the unprivileged user");
        // The file holds 1 and the default is 2, so the 2 in the result shows that nothing was
        // read from it.
        const std::int32_t read = IniFile(path).ReadInteger("Main", "Selected", 2);
        return std::to_string(read) + " " + writeError(path, "Selected", 0);
    });
    if (result.starts_with("skip"))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "2 Unable to write to " + path);
    // The mode is checked before the chmod below changes it.
    EXPECT_EQ(modeOf(path), 0200u);
    // Only root reads past the missing read bit; the owner gives it back to check.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"siloma.ini"});
}

TEST(IniFileWriteFailure, ReadOnlyFolderLeavesTheFileUnchanged)
{
    TempDir dir;
    const std::string folder = dir.file("ro");
    fs::create_directory(folder);
    const std::string path = folder + "/siloma.ini";
    const std::string before = "[Main]\nSelected=1\n";
    writeBytes(path, before);
    // File and folder disagree on purpose: the contents may be changed in place, but no temporary
    // file can be created beside them. The write must then fail, not fall back to overwriting the
    // file directly.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0); // the file itself is writable
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    const std::string result = runUnprivileged([&] {
        // Opened without O_CREAT or O_TRUNC, so the probe changes nothing. It shows that the
        // errors that follow come from the folder and not from the file's mode.
        const int fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0)
            return std::string("skip: the file cannot be opened by the unprivileged user");
        ::close(fd);
        return writeError(path, "Selected", 0) + " / " + writeError(folder + "/new.ini", "Selected", 0);
    });
    ::chmod(folder.c_str(), 0755);
    if (result.starts_with("skip"))
        GTEST_SKIP() << result;
    EXPECT_EQ(result, "Unable to write to " + path + " / Unable to write to " + folder + "/new.ini");
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"siloma.ini"});
}

// A write that fails after the temporary file exists (here: the file size limit is
// smaller than the new content) removes it again.
TEST(IniFileWriteFailure, FailedWriteRemovesItsTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    // The contents are 221 bytes long and a new one-digit value keeps that length, so the
    // rewritten file cannot fit the limit of 100 bytes set below.
    const std::string before = "[Main]\n; " + std::string(200, '-') + "\nSelected=1\n";
    writeBytes(path, before);

    const std::string result = runInChild([&] {
        const rlimit limit{100, 100};
        // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, write returns an error that the code can handle. The limit covers files and not
        // pipes, so the result text still gets out, and it ends with the child.
        if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("could not limit the file size");
        return writeError(path, "Selected", 0);
    });
    EXPECT_EQ(result, "Unable to write to " + path);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"siloma.ini"});
}

// ---- Two writers -----------------------------------------------------------------

TEST(IniFileWrite, TwoWritersAtOnceLeaveOneCompleteVersion)
{
    TempDir dir;
    const std::string path = dir.file("siloma.ini");
    // The start value 2 is one that neither writer uses, so a 2 found later comes from this first
    // version.
    writeBytes(path, "[Main]\nSelected=2\nShow=2\n");
    constexpr int kWrites = 40;

    std::vector<pid_t> writers;
    for (int value = 0; value < 2; ++value) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // An exception that escaped would carry the child back into the test framework, where
            // it would run on as a second test process. It becomes exit status 1 instead, which
            // the parent checks.
            try {
                IniFile settings(path);
                for (int i = 0; i < kWrites; ++i) {
                    settings.WriteInteger("Main", "Selected", value);
                    settings.WriteInteger("Main", "Show", value);
                }
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        writers.push_back(child);
    }

    // Every version a reader sees while they run is whole.
    int torn = 0;
    int reads = 0;
    std::vector<int> exitStatus;
    while (exitStatus.size() < writers.size()) {
        // This read also fails the test if the file is absent for a moment, so a writer may not
        // delete the old version before the new one is in place.
        const std::string bytes = readBytes(path);
        ++reads;
        // A whole version has 25 bytes: 7 for the header line, 11 for the Selected line and 7 for
        // the Show line. The digits are therefore at 16 and 23. The size is tested first, which
        // keeps substr and the indexes within the string.
        const bool whole = bytes.size() == 25 && bytes.starts_with("[Main]\nSelected=") && bytes.substr(17, 6) == "\nShow="
                           && bytes.ends_with("\n") && bytes[16] >= '0' && bytes[16] <= '2' && bytes[23] >= '0'
                           && bytes[23] <= '2';
        // Each torn version is counted, but only the first is printed, so a broken writer does not
        // flood the output.
        if (!whole && ++torn == 1)
            ADD_FAILURE() << "torn version: " << bytes;
        for (pid_t& writer : writers) {
            int status = 0;
            // WNOHANG returns at once while the child still runs, so the reading goes on. A
            // finished writer is set to 0 and skipped from then on, because waitpid takes 0 as any
            // child of the process group.
            if (writer > 0 && ::waitpid(writer, &status, WNOHANG) == writer) {
                exitStatus.push_back(status);
                writer = 0;
            }
        }
    }
    // Exit status 0 from both also means that no write raised an error because of the other
    // writer.
    for (const int status : exitStatus)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    const std::string last = readBytes(path);
    // Selected and Show are written by separate calls, so mixed results are valid. If writer 0
    // sets Selected, writer 1 then sets both keys and writer 0 sets Show last, the file ends with
    // Selected=1 and Show=0. Only the start value 2 must be gone.
    EXPECT_TRUE(last == "[Main]\nSelected=0\nShow=0\n" || last == "[Main]\nSelected=1\nShow=1\n"
                || last == "[Main]\nSelected=0\nShow=1\n" || last == "[Main]\nSelected=1\nShow=0\n")
        << last;
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"siloma.ini"});
}

} // namespace
