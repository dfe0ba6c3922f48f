#pragma once
// The one comparison of this program's settings reader and writer with the Windows
// profile functions, shared by the Linux build (the functions under Wine, asked in
// one batch by a small Windows program) and the Windows build (the functions called
// in the test process). Each build only asks the functions; what they answered is
// judged here, the same way for both.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace siloma::test {

// The files compared: the fixture table's rows, then the generated corpus of a fixed
// seed, the same files in both builds.
struct ComparedFile {
    std::string name;
    std::string bytes;
    std::optional<std::string> fixtureValueText; // "Selected" of [Main], as the fixture table says
};
std::vector<ComparedFile> comparedFiles();

// This program's value text against the functions' answer. In a file the functions
// decode as UTF-8, bytes past ASCII come back as other bytes; there the numbers the
// program makes of the two texts must agree.
bool agree(const std::string& ours, const std::string& theirs, bool utf8);

// The value text the reader finds keeping only lineKept bytes of each line whole,
// fed the file in pieces of `piece` bytes.
std::string valueTextKeeping(std::string_view file, std::string_view section, std::string_view key,
                             std::size_t lineKept, std::size_t piece);

// Judges the answers for one file and counts what differs.
class ProfileComparison {
public:
    // For file, in the order of corpusQueries(): what the functions read from the file
    // as made (theirsBefore) and after this program wrote the keys of [Main] given in
    // written, key and value text (theirsAfter); writtenBytes is the file after the writes.
    void judge(const ComparedFile& file, const std::vector<std::string>& theirsBefore,
               const std::vector<std::string>& theirsAfter, const std::string& writtenBytes,
               const std::vector<std::pair<std::string, std::string>>& written);
    // A write of this program that failed for file.
    void writeFailed(const ComparedFile& file, const std::string& error);

    int files = 0;
    int differing = 0;             // files our reader reads differently
    int writeThenReadFailures = 0; // files where the functions do not read back what was written, or lost a key
    int writeErrors = 0;
    int fixtureRowsWrong = 0; // fixture rows that the functions contradict
    int utf8Files = 0;
    std::vector<std::string> failures; // the first few, with the file's bytes

    bool allAgree() const
    {
        return differing == 0 && writeThenReadFailures == 0 && writeErrors == 0 && fixtureRowsWrong == 0;
    }
    // "compared N files: ..." for the test's output.
    std::string summary() const;

private:
    void report(const ComparedFile& file, const std::string& what);
};

} // namespace siloma::test
