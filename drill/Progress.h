#pragma once
// The learner's progress: for each item (a row in one syllabary) how often it was
// shown, answered right and missed, and when it was last missed; and the tally of
// this run. Kept across runs as a small text of its own (toText / fromText), which
// the program stores in a file beside the settings file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace siloma {

struct ItemCounts {
    std::uint32_t shown = 0;
    std::uint32_t right = 0;
    std::uint32_t missed = 0;
    std::int64_t lastMissed = 0; // seconds since 1970-01-01 UTC; 0: never missed

    bool operator==(const ItemCounts&) const = default;
};

struct Tally {
    std::uint32_t shown = 0;
    std::uint32_t right = 0;
    std::uint32_t missed = 0;

    bool operator==(const Tally&) const = default;
};

struct ProgressRead;

// Items are those of the set Both: 0..70 the hiragana of rows 0..70, 71 + r the
// katakana of row r.
class Progress {
public:
    static constexpr int ItemCount = 142;
    // A progress text longer than this is not one the program wrote.
    static constexpr std::size_t MaxTextBytes = 64 * 1024;

    // An item was put on a card. Counts stop at their largest value.
    void recordShown(int item);
    // The learner's answer for an item was judged; now is the time of the judgement.
    void recordVerdict(int item, bool right, std::int64_t now);

    const ItemCounts& counts(int item) const;
    // What this run has counted since it began (or since clear()).
    const Tally& tally() const { return tally_; }

    // The items missed at least once, most missed first; equal counts by the
    // latest miss first, then by item. At most limit of them.
    std::vector<int> mostMissed(std::size_t limit) const;
    // The largest miss count of any item (0 when none was missed).
    std::uint32_t maxMissed() const;

    // Forgets the whole history and the tally.
    void clear();
    bool empty() const;

    // Whether anything was recorded or cleared since the object was made or read.
    bool changed() const { return changed_; }
    // Whether an answer was judged or the history cleared since then: what makes
    // a history worth keeping in a new file.
    bool graded() const { return graded_; }

    // The text the history is kept in: a first line naming the format, one line a
    // counted item ("か 12 10 2 1765843200": the kana, shown, right, missed, last
    // missed), a last line "end".
    std::string toText() const;

    // Reads a text that toText wrote: CR LF or LF line ends, a UTF-8 byte-order
    // mark, blank lines, "#" comment lines and runs of spaces or tabs are taken
    // as they come. Anything else (another first line, an unknown kana, an item
    // given twice, a number out of range, a missing "end", more than
    // MaxTextBytes) is not read: error says why, in Russian words for the
    // learner, which the notice of a damaged progress file quotes.
    static ProgressRead fromText(std::string_view text);

private:
    ItemCounts& at(int item);

    std::array<ItemCounts, ItemCount> items_{};
    Tally tally_;
    bool changed_ = false;
    bool graded_ = false;
};

// What Progress::fromText read: the progress, or why there is none.
struct ProgressRead {
    std::optional<Progress> progress;
    std::string error;
};

} // namespace siloma
