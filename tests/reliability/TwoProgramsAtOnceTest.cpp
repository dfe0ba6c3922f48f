// Two programs ending at the same moment in the same folder: each writes its
// choices as the main window's destruction does ("Selected", then "Show",
// through one settings object). Released together round after round, they
// must leave exactly one of their two complete versions, never a mix of the
// two, a torn file or a temporary file.
// (tests/reliability/two-programs.sh does the same with the real program.)

#include "ChildRun.h"
#include "PathSummary.h"
#include "TempFolder.h"

#include "IniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Before writers took turns, about a third of the rounds ended in a mix.
constexpr int kRounds = 100;

struct Choices {
    int selected;
    int show;
};

std::string versionWith(Choices choices)
{
    return "; kept\n[Main]\nSelected=" + std::to_string(choices.selected) + "\nShow=" + std::to_string(choices.show)
           + "\n[Other]\nk=v\n";
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One program's end: waits until the gate opens, then writes like FormDestroy.
[[noreturn]] void endProgram(const std::string& path, int gate, Choices choices)
{
    char go = 0;
    const bool released = ::read(gate, &go, 1) == 0; // the gate opens when its writer closes
    int code = released ? 0 : 2;
    try {
        siloma::IniFile settings(path);
        settings.WriteInteger("Main", "Selected", choices.selected);
        settings.WriteInteger("Main", "Show", choices.show);
    } catch (...) {
        code = 1;
    }
    ::_exit(code);
}

// One round in a child of its own (so that a hang ends at the deadline): two
// writers started, released together, waited for. Returns the file afterwards,
// or what went wrong.
std::string raceOnce(const std::string& path, Choices first, Choices second)
{
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << versionWith({2, 0});
    }
    int gate[2];
    if (::pipe(gate) != 0)
        return "no pipe";
    pid_t writers[2];
    const Choices choices[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        writers[i] = ::fork();
        if (writers[i] < 0)
            return "no fork";
        if (writers[i] == 0) {
            ::close(gate[1]);
            endProgram(path, gate[0], choices[i]);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]); // both go
    for (const pid_t writer : writers) {
        int status = 0;
        if (::waitpid(writer, &status, 0) != writer || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "a writer failed";
    }
    return readFile(path);
}

TEST(TwoProgramsAtOnce, LeaveExactlyOneOfTheirTwoCompleteVersions)
{
    siloma::test::TempFolder folder;
    const std::string path = folder.file("siloma.ini");
    const Choices first{0, 1};
    const Choices second{1, 2};

    std::map<std::string, int> outcomes;
    for (int round = 0; round < kRounds; ++round) {
        const siloma::test::ChildOutcome outcome =
            siloma::test::runInChild([&] { return raceOnce(path, first, second); }, std::chrono::seconds(30));
        ASSERT_TRUE(outcome.succeeded()) << "round " << round << ": " << outcome.describe() << " " << outcome.output;
        ++outcomes[outcome.output];
    }

    int whole = 0;
    std::string others;
    for (const auto& [content, count] : outcomes) {
        if (content == versionWith(first) || content == versionWith(second))
            whole += count;
        else
            others += std::to_string(count) + " x " + siloma::test::summarizeBytes(content) + "\n";
    }
    EXPECT_EQ(whole, kRounds) << "other outcomes:\n" << others;
    EXPECT_EQ(siloma::test::entriesOf(folder.path()), "siloma.ini");
}

} // namespace
