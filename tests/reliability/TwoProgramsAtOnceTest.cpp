// Two programs ending at the same moment in the same folder: each writes its
// choices as the main window's destruction does ("Selected", then "Show",
// through one settings object). Released together round after round, they
// must leave exactly one of their two complete versions, never a mix of the
// two, a torn file or a temporary file.
// (tests/reliability/two-programs.sh does the same with the real program.)

#include "ChildRun.h"
#include "PathSummary.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include "IniFile.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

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

// One program's end: waits until the gate opens, then writes like FormDestroy.
std::string endProgram(const std::string& path, int gate, Choices choices)
{
    char go = 0;
    if (::read(gate, &go, 1) != 0) // the gate opens when its writer closes
        throw std::runtime_error("the gate did not open");
    siloma::IniFile settings(path);
    settings.WriteInteger("Main", "Selected", choices.selected);
    settings.WriteInteger("Main", "Show", choices.show);
    return "written";
}

// One round in a child of its own (so that a hang ends at the deadline): two
// writers started, released together, waited for. Returns the file afterwards,
// or what went wrong.
std::string raceOnce(const std::string& path, Choices first, Choices second)
{
    siloma::test::writeBytes(path, versionWith({2, 0}));
    int gate[2];
    if (::pipe(gate) != 0)
        return "no pipe";
    std::vector<siloma::test::RunningChild> writers;
    for (const Choices choices : {first, second}) {
        writers.push_back(siloma::test::startInChild([&] {
            ::close(gate[1]);
            return endProgram(path, gate[0], choices);
        }));
    }
    ::close(gate[0]);
    ::close(gate[1]); // both go
    for (siloma::test::RunningChild& writer : writers) {
        const siloma::test::ChildOutcome outcome = writer.finish(std::chrono::seconds(10));
        if (!outcome.succeeded())
            return "a writer failed: " + outcome.describe() + " " + outcome.output;
    }
    return siloma::test::readBytes(path);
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
