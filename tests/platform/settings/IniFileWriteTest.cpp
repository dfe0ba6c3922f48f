// The settings object writing real files: only the key's line changes, new files
// and relative names, permission bits and owner, and two writers at once.

#include "IniFile.h"
#include "Privileges.h"
#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using siloma::IniFile;
using namespace siloma::test;

namespace {

struct Write {
    const char* key;
    std::int32_t value;
};

TEST(IniFileWrite, ChangesOnlyTheKeyLineOrAddsWhatIsMissing)
{
    const std::string nines(3000, '9');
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
         "[Main]\nSelected=1\n\n\n[Other]\nk=v\n",
         {{"Show", 2}},
         "[Main]\nSelected=1\nShow=2\n\n\n[Other]\nk=v\n"},
        {"section appended to a file without final line end",
         "[Other]\r\nk=v",
         {{"Selected", 2}, {"Show", 0}},
         "[Other]\r\nk=v\r\n[Main]\r\nSelected=2\r\nShow=0\r\n"},
        {"key matched without case keeps its spelling",
         "[ mAIN ]\nSELECTED = 0\n",
         {{"Selected", 1}},
         "[ mAIN ]\nSELECTED = 1\n"},
        {"only the first of duplicate keys and sections",
         "[Main]\nSelected=0\nSelected=0\n[Main]\nSelected=0\n",
         {{"Selected", 1}},
         "[Main]\nSelected=1\nSelected=0\n[Main]\nSelected=0\n"},
        {"key of the second Main section goes to the first",
         "[Main]\nA=1\n[Main]\nShow=1\n",
         {{"Show", 2}},
         "[Main]\nA=1\nShow=2\n[Main]\nShow=1\n"},
        {"header on the last line without line end", "[Main]", {{"Selected", 2}}, "[Main]\nSelected=2\n"},
        {"key on the last line without line end",
         "[Main]\r\nSelected=0",
         {{"Show", 1}},
         "[Main]\r\nSelected=0\r\nShow=1\r\n"},
        {"byte order mark kept",
         "\xEF\xBB\xBF[Main]\r\nSelected=0\r\n",
         {{"Selected", 1}},
         "\xEF\xBB\xBF[Main]\r\nSelected=1\r\n"},
        {"lone CR line ends", "[Main]\rSelected=0\r", {{"Show", 1}}, "[Main]\rSelected=0\rShow=1\r"},
        {"quoted and empty values replaced",
         "[Main]\nSelected=\"1\"\nShow=  \n",
         {{"Selected", 0}, {"Show", 2}},
         "[Main]\nSelected=0\nShow=2  \n"},
        {"a line without '=' is the key: it gets the value",
         "[Main]\n Selected \nSelected=0\n",
         {{"Selected", 1}},
         "[Main]\n Selected=1 \nSelected=0\n"},
        {"long value replaced whole", "[Main]\nSelected=" + nines + "\n", {{"Selected", 1}}, "[Main]\nSelected=1\n"},
        {"negative value", "[Main]\nShow=0\n", {{"Show", -5}}, "[Main]\nShow=-5\n"},
    };
    TempFolder dir;
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.file(std::to_string(number++));
        fs::create_directory(folder);
        const std::string path = folder + "/siloma.ini";
        if (c.before)
            writeBytes(path, *c.before);
        IniFile settings(path);
        for (const Write& w : c.writes)
            settings.WriteInteger("Main", w.key, w.value);
        EXPECT_EQ(readBytes(path), c.after);
        for (const Write& w : c.writes)
            EXPECT_EQ(settings.ReadInteger("Main", w.key, -77), w.value);
        EXPECT_EQ(entriesOf(folder), "siloma.ini") << "a temporary file was left";
    }
}

TEST(IniFileWrite, RelativeNameIsTakenInTheCurrentFolder)
{
    TempFolder dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    IniFile("./siloma.ini").WriteInteger("Main", "Selected", 1);
    const std::string written = readBytes(dir.file("siloma.ini"));
    fs::remove(dir.file("siloma.ini"));
    fs::create_directory(dir.file("siloma.ini"));
    const std::string error = writeError("./siloma.ini", "Selected", 1);
    fs::current_path(previous);

    EXPECT_EQ(written, "[Main]\nSelected=1\n");
    EXPECT_EQ(error, "Unable to write to ./siloma.ini");
}

TEST(IniFileWrite, PermissionBitsAndOwnerAreKept)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "[Main]\nSelected=0\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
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
    IniFile(dir.file("new.ini")).WriteInteger("Main", "Selected", 1);
    ::umask(previous);
    EXPECT_EQ(modeOf(dir.file("new.ini")), 0640u);
    SILOMA_SKIP_UNLESS_ROOT("a file of another owner and group, to check that they are kept (the mode was checked)");
}

// A folder that may be passed but not listed (mode 0311) is walked through; its file
// is read, and written in place since the folder cannot be synced after a rename.
TEST(IniFileWrite, AFolderThatCannotBeListedIsPassedAndItsFileWrittenInPlace)
{
    TempFolder dir;
    const std::string folder = dir.file("passage");
    fs::create_directory(folder);
    const std::string path = folder + "/siloma.ini";
    writeBytes(path, "[Main]\nSelected=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // The writer's own file and folder, where it would replace the file if it could
    // list the folder (and sync it after the rename).
    if (runningAsRoot()) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0311), 0);
    const std::string result = runWithoutRootRights([&] {
        const std::int32_t read = IniFile(path).ReadInteger("Main", "Selected", 7);
        return std::to_string(read) + " / " + writeError(path, "Selected", 2);
    });
    ::chmod(folder.c_str(), 0755);
    SILOMA_SKIP_IF_NO_CHILD(result);
    EXPECT_EQ(result, "1 / no error");
    EXPECT_EQ(readBytes(path), "[Main]\nSelected=2\n");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(entriesOf(folder), "siloma.ini");
}

// What a child that was started with startInChild gave, for the test's checks.
std::string outcomeOf(RunningChild& child)
{
    const ChildOutcome outcome = child.finish(std::chrono::seconds(60));
    return outcome.succeeded() ? outcome.output : outcome.describe() + ": " + outcome.output;
}

// Two settings objects in two processes, each writing both keys again and again at
// the same time.
TEST(IniFileWrite, TwoWritersAtOnceLeaveOneCompleteVersion)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "[Main]\nSelected=2\nShow=2\n");
    constexpr int kWrites = 40;
    const auto writer = [&](int value) {
        return [&path, value] {
            IniFile settings(path);
            for (int i = 0; i < kWrites; ++i) {
                settings.WriteInteger("Main", "Selected", value);
                settings.WriteInteger("Main", "Show", value);
            }
            return std::string("done");
        };
    };
    RunningChild first = startInChild(writer(0));
    RunningChild second = startInChild(writer(1));

    // Every version a reader sees while they run is whole.
    int torn = 0;
    int reads = 0;
    while (!first.hasEnded() || !second.hasEnded()) {
        const std::string bytes = readBytes(path);
        ++reads;
        const bool whole = bytes.size() == 25 && bytes.starts_with("[Main]\nSelected=")
                           && bytes.substr(17, 6) == "\nShow=" && bytes.ends_with("\n") && bytes[16] >= '0'
                           && bytes[16] <= '2' && bytes[23] >= '0' && bytes[23] <= '2';
        if (!whole && ++torn == 1)
            ADD_FAILURE() << "torn version: " << bytes;
    }
    EXPECT_EQ(outcomeOf(first), "done");
    EXPECT_EQ(outcomeOf(second), "done");
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    const std::string last = readBytes(path);
    // The folder lock keeps each writer's two keys together: a mix is a fault.
    EXPECT_TRUE(last == "[Main]\nSelected=0\nShow=0\n" || last == "[Main]\nSelected=1\nShow=1\n") << last;
    EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
}

// The order the folder lock makes: the first writer has written one key and holds
// the lock when the second starts; the second waits for the first to finish, so its
// two keys are the last. Without the lock the first writer's second key would come
// last, after both of the second's.
TEST(IniFileWrite, ASecondWriterWaitsForTheFirstToFinish)
{
    TempFolder dir;
    const std::string path = dir.file("siloma.ini");
    writeBytes(path, "[Main]\nSelected=2\nShow=2\n");
    int firstWrote[2];
    int secondStarted[2];
    ASSERT_EQ(::pipe(firstWrote), 0);
    ASSERT_EQ(::pipe(secondStarted), 0);
    const auto signal = [](int fd) { return ::write(fd, "x", 1) == 1; };
    const auto await = [](int fd) {
        char c = 0;
        return ::read(fd, &c, 1) == 1;
    };
    std::string outcomes;
    {
        RunningChild first = startInChild([&] {
            IniFile settings(path);
            settings.WriteInteger("Main", "Selected", 0);
            if (!signal(firstWrote[1]) || !await(secondStarted[0]))
                return std::string("no signal");
            // Time for the second writer to write both keys, were it not held back.
            ::usleep(300 * 1000);
            settings.WriteInteger("Main", "Show", 0);
            return std::string("done");
        });
        ASSERT_TRUE(await(firstWrote[0]));
        RunningChild second = startInChild([&] {
            IniFile settings(path);
            if (!signal(secondStarted[1]))
                return std::string("no signal");
            settings.WriteInteger("Main", "Selected", 1);
            settings.WriteInteger("Main", "Show", 1);
            return std::string("done");
        });
        outcomes = outcomeOf(first);
        outcomes += " / " + outcomeOf(second);
    }
    for (const int fd : {firstWrote[0], firstWrote[1], secondStarted[0], secondStarted[1]})
        ::close(fd);
    EXPECT_EQ(outcomes, "done / done");
    EXPECT_EQ(readBytes(path), "[Main]\nSelected=1\nShow=1\n");
    EXPECT_EQ(entriesOf(dir.path()), "siloma.ini");
}

} // namespace
