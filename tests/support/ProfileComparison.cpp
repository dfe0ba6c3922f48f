/*
 * Compares what this program's settings reader finds in each file with the answers of the Windows
 * profile functions, before and after this program has written to it. A build takes the files from
 * comparedFiles(), asks the functions the corpusQueries(), and passes the answers to judge(), or
 * calls writeFailed() when a write failed. The counters grow with each call and hold the full
 * result, while the texts in failures are only a sample for the reader of the test's output.
 */
#include "ProfileComparison.h"

#include "ProfileText.h"
#include "SettingsCorpus.h"
#include "SettingsFixtureTable.h"

namespace siloma::test {

namespace {

// The same files in both builds.
constexpr std::uint32_t kCorpusSeed = 20261214;
constexpr int kCorpusFiles = 2000;
// Limits the texts kept in failures, not the counters: with 40 differing files, differing is 40
// and failures holds 12 entries.
constexpr std::size_t kFailuresShown = 12;
// The reader is judged keeping this little of each line too, in pieces of this size:
// most lines of the files are longer, so most go through what it keeps of them.
constexpr std::size_t kLineKept = 8;
constexpr std::size_t kPiece = 5;

} // namespace

std::vector<ComparedFile> comparedFiles()
{
    std::vector<ComparedFile> files;
    for (const ReadCase& c : loadReadCases(SILOMA_SETTINGS_READ_CASES))
        files.push_back({"fixture: " + c.name, c.file, c.valueText});
    // Generated files carry no fixture text, so judge() leaves out the check against the fixture
    // table for them.
    for (CorpusFile& file : settingsCorpus(kCorpusSeed, kCorpusFiles))
        files.push_back({file.name, std::move(file.bytes), std::nullopt});
    return files;
}

bool agree(const std::string& ours, const std::string& theirs, bool utf8)
{
    if (!utf8)
        return ours == theirs;
    // Two texts with different bytes still agree here when both give the same number, so a
    // difference only in undecodable text is not counted.
    return siloma::profileTextToInt(ours) == siloma::profileTextToInt(theirs);
}

// piece must be above 0, or the loop would never advance. A file of 12 bytes in pieces of 5 is fed
// as 5, 5 and 2, since substr() stops at the end.
std::string valueTextKeeping(std::string_view file, std::string_view section, std::string_view key,
                             std::size_t lineKept, std::size_t piece)
{
    siloma::ProfileValueFinder finder(section, key, lineKept);
    for (std::size_t at = 0; at < file.size(); at += piece) {
        // A true answer ends the feeding early, and the value is taken without finish().
        if (finder.feed(file.substr(at, piece)))
            return finder.valueText();
    }
    // Reached when no piece settled the value: the finder has to be told that the file ends here,
    // as its last line may have no line end.
    finder.finish();
    return finder.valueText();
}

void ProfileComparison::report(const ComparedFile& file, const std::string& what)
{
    // The callers raise their counters themselves, so a text dropped here loses no count.
    if (failures.size() < kFailuresShown)
        failures.push_back(file.name + ": " + what + "\n  file: " + visibleBytes(file.bytes));
}

void ProfileComparison::writeFailed(const ComparedFile& file, const std::string& error)
{
    ++writeErrors;
    report(file, "the write failed: " + error);
}

// theirsBefore and theirsAfter need an entry for each of corpusQueries(), in that order: they are
// indexed by the query's position without a check.
void ProfileComparison::judge(const ComparedFile& file, const std::vector<std::string>& theirsBefore,
                              const std::vector<std::string>& theirsAfter, const std::string& writtenBytes,
                              const std::vector<std::pair<std::string, std::string>>& written)
{
    ++files;
    const std::vector<CorpusQuery>& queries = corpusQueries();
    // Decided once from the file as made, and used for the answers after the writes as well.
    const bool utf8 = readAsUtf8ByTheProfileFunctions(file.bytes);
    utf8Files += utf8 ? 1 : 0;
    bool differs = false;
    bool lost = false;
    for (std::size_t q = 0; q < queries.size(); ++q) {
        const std::string& section = queries[q].section;
        const std::string& key = queries[q].key;
        const std::string label = "[" + section + "] " + key;
        const std::string ours = siloma::profileValueText(file.bytes, section, key);
        const std::string oursAfter = siloma::profileValueText(writtenBytes, section, key);
        const std::string oursKept = valueTextKeeping(file.bytes, section, key, kLineKept, kPiece);
        // The three comparisons are one chain, so a query reports at most its first difference:
        // the whole read, then the read keeping few bytes of a line, then the read after the
        // writes.
        if (!agree(ours, theirsBefore[q], utf8)) {
            differs = true;
            report(file,
                   label + ": ours \"" + visibleBytes(ours) + "\", theirs \"" + visibleBytes(theirsBefore[q]) + "\"");
        } else if (!agree(oursKept, theirsBefore[q], utf8)) {
            differs = true;
            report(file, label + " keeping " + std::to_string(kLineKept) + " bytes of a line: ours \""
                             + visibleBytes(oursKept) + "\", theirs \"" + visibleBytes(theirsBefore[q]) + "\"");
        } else if (!agree(oursAfter, theirsAfter[q], utf8)) {
            differs = true;
            report(file, label + " after the writes: ours \"" + visibleBytes(oursAfter) + "\", theirs \""
                             + visibleBytes(theirsAfter[q]) + "\"");
        }
        // After the writes: the values written, and every other key as before.
        std::string expected = theirsBefore[q];
        // With "Selected" written as "2", the query [Main] Selected expects "2", while [Other]
        // Selected still expects its earlier answer. If a key is listed twice, the later entry
        // counts.
        for (const auto& [writtenKey, value] : written) {
            if (section == "Main" && key == writtenKey)
                expected = value;
        }
        // Compared byte for byte even in a UTF-8 file, without agree(): the text before and the
        // text after both come from the functions, except where a written value is expected.
        if (theirsAfter[q] != expected) {
            lost = true;
            report(file, "after the writes, " + label + " reads \"" + visibleBytes(theirsAfter[q]) + "\" instead of \""
                             + visibleBytes(expected) + "\"\n  written: " + visibleBytes(writtenBytes));
        }
        // The table knows just this one value, so a file can add at most one to fixtureRowsWrong.
        if (section == "Main" && key == "Selected" && file.fixtureValueText
            && *file.fixtureValueText != theirsBefore[q]) {
            ++fixtureRowsWrong;
            report(file, "the fixture table says \"" + visibleBytes(*file.fixtureValueText) + "\", the functions \""
                             + visibleBytes(theirsBefore[q]) + "\"");
        }
    }
    // Files are counted, not queries: a file that differs in three queries adds 1 here, though it
    // may add three texts to failures.
    differing += differs ? 1 : 0;
    writeThenReadFailures += lost ? 1 : 0;
}

std::string ProfileComparison::summary() const
{
    return "compared " + std::to_string(files) + " files: " + std::to_string(differing) + " read differently, "
           + std::to_string(writeThenReadFailures) + " did not read back what was written, "
           + std::to_string(writeErrors) + " write errors, " + std::to_string(fixtureRowsWrong)
           + " fixture rows wrong; " + std::to_string(utf8Files) + " files read as UTF-8 by the functions";
}

} // namespace siloma::test
