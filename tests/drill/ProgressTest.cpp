// The learner's progress: what is counted, the most missed first, and the text
// it is kept in.

#include "Progress.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace siloma;

namespace {

// Items are numbered as in the Both set: 0 to 70 are the hiragana rows and 71 to 141 the katakana
// of the same rows. So か is 5 and カ is 71 + 5 = 76, while ポ, 71 + 70 = 141, is the last item
// counted here.
constexpr int ka = 5;          // か
constexpr int katakanaKa = 76; // カ
constexpr int wo = 45;         // を
constexpr int po = 141;        // ポ

} // namespace

TEST(Progress, CountsShownRightAndMissedPerItemAndForTheRun)
{
    Progress p;
    EXPECT_TRUE(p.empty());
    EXPECT_FALSE(p.changed());
    // Showing a card is enough to make the progress differ from what was kept, but graded() waits
    // for a verdict.
    p.recordShown(ka);
    EXPECT_TRUE(p.changed());
    EXPECT_FALSE(p.graded());
    p.recordVerdict(ka, true, 1000);
    p.recordShown(ka);
    p.recordVerdict(ka, false, 2000);
    p.recordShown(katakanaKa);
    p.recordVerdict(katakanaKa, false, 1500);
    EXPECT_TRUE(p.graded());
    // The fields are shown, right, missed and the time of the last miss. The right answer at 1000
    // leaves no time behind; only the miss at 2000 does.
    EXPECT_EQ(p.counts(ka), (ItemCounts{2, 1, 1, 2000}));
    EXPECT_EQ(p.counts(katakanaKa), (ItemCounts{1, 0, 1, 1500}));
    EXPECT_EQ(p.counts(wo), ItemCounts{});
    EXPECT_EQ(p.tally(), (Tally{3, 1, 2}));
    // A right answer leaves the last miss as it was.
    p.recordVerdict(ka, true, 3000);
    EXPECT_EQ(p.counts(ka).lastMissed, 2000);
    // 142 is one past the last item and -1 one before the first. Both throw instead of being
    // ignored.
    EXPECT_THROW(p.recordShown(142), std::out_of_range);
    EXPECT_THROW(p.recordVerdict(-1, true, 0), std::out_of_range);
}

TEST(Progress, MostMissedFirstThenLatestMissThenItem)
{
    Progress p;
    // The three misses of ポ carry the oldest time, so only their number can put it first.
    for (int i = 0; i < 3; ++i)
        p.recordVerdict(po, false, 100);
    p.recordVerdict(wo, false, 300);
    p.recordVerdict(ka, false, 200);
    p.recordVerdict(katakanaKa, false, 300);
    p.recordVerdict(1, true, 400); // right only: not missed
    // を and カ tie with one miss each at 300, so the lower item, 45, goes before 76. か has the
    // lowest item of all but was missed at 200, and comes last. A limit above the number of missed
    // items adds nothing.
    EXPECT_EQ(p.mostMissed(10), (std::vector<int>{po, wo, katakanaKa, ka}));
    EXPECT_EQ(p.mostMissed(2), (std::vector<int>{po, wo}));
    // This is the highest count of a single item, not the sum of the misses, which would be 6.
    EXPECT_EQ(p.maxMissed(), 3u);
}

TEST(Progress, ClearForgetsEverythingAndCountsAsAChange)
{
    Progress p;
    p.recordVerdict(ka, false, 5);
    // Going through the text gives an object with no pending change, so the change seen after
    // clear() can only come from clear() itself.
    Progress read = *Progress::fromText(p.toText()).progress;
    EXPECT_FALSE(read.changed());
    read.clear();
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(read.tally(), Tally{});
    EXPECT_TRUE(read.changed());
    // graded() is true here beside a zero tally, so it can't be used to ask whether any counts are
    // left.
    EXPECT_TRUE(read.graded());
}

TEST(Progress, TextHoldsTheCountedItemsOnly)
{
    Progress p;
    p.recordShown(ka);
    p.recordVerdict(ka, false, 1765843200);
    p.recordShown(po);
    // Lines follow the item order and name the item by its kana, which also tells the syllabary. ポ
    // was shown but never missed, so its time is written as 0.
    EXPECT_EQ(p.toText(), "siloma-progress 1\n"
                          "# kana, shown, right, missed, last missed (seconds since 1970, UTC)\n"
                          "か 1 0 1 1765843200\n"
                          "ポ 1 0 0 0\n"
                          "end\n");
    // With nothing counted the header and the end line are still written; a text without them
    // would be refused on reading.
    EXPECT_EQ(Progress().toText(), "siloma-progress 1\n"
                                   "# kana, shown, right, missed, last missed (seconds since 1970, UTC)\n"
                                   "end\n");
}

TEST(Progress, EveryItemAndTheLargestCountsComeBackAsWritten)
{
    Progress p;
    for (int item = 0; item < Progress::ItemCount; ++item) {
        // Shown counts run from 1 to 4 and every third item is answered right, so neighbours
        // differ and a swapped line would be noticed. Item 7 has 4 shown and 1 missed at 1007;
        // item 6 has 3 shown, 1 right and no miss.
        for (int i = 0; i <= item % 4; ++i)
            p.recordShown(item);
        p.recordVerdict(item, item % 3 == 0, 1000 + item);
    }
    const ProgressRead read = Progress::fromText(p.toText());
    ASSERT_TRUE(read.progress) << read.error;
    for (int item = 0; item < Progress::ItemCount; ++item)
        EXPECT_EQ(read.progress->counts(item), p.counts(item)) << "item " << item;

    const ProgressRead largest =
        Progress::fromText("siloma-progress 1\nぽ 4294967295 4294967295 4294967295 9223372036854775807\nend\n");
    ASSERT_TRUE(largest.progress) << largest.error;
    Progress full = *largest.progress;
    // Item 70 is ぽ, whose counts are already the largest 32-bit values. One more must leave them
    // there, not wrap them round to 0.
    full.recordShown(70);
    full.recordVerdict(70, true, 1);
    EXPECT_EQ(full.counts(70), (ItemCounts{4294967295u, 4294967295u, 4294967295u, 9223372036854775807}));
}

TEST(Progress, ReadingTakesTheFormsAnEditorLeaves)
{
    const char* texts[] = {
        "siloma-progress 1\r\nか 2 1 1 7\r\nend\r\n",
        "\xEF\xBB\xBFsiloma-progress 1\nか 2 1 1 7\nend",
        "\n# a note\nsiloma-progress 1\n\n  # indented note\n\tか\t2  1 1 7  \nend\n\n\n",
    };
    for (const char* text : texts) {
        const ProgressRead read = Progress::fromText(text);
        ASSERT_TRUE(read.progress) << text << ": " << read.error;
        EXPECT_EQ(read.progress->counts(ka), (ItemCounts{2, 1, 1, 7})) << text;
        EXPECT_EQ(read.progress->counts(katakanaKa), ItemCounts{}) << text;
    }
}

TEST(Progress, ADamagedOrForeignTextIsNotReadAndSaysWhy)
{
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "он пуст"},
        {"# only a note\n", "он пуст"},
        {"[Main]\nSelected=2\n", "это не файл итогов Siloma"},
        {"siloma-progress\nend\n", "это не файл итогов Siloma"},
        {"siloma-progress 2\nend\n", "он записан в формате, которого эта версия не знает"},
        {"siloma-progress 1\nか 1 1 0 0\n", "он оборван"},
        {"siloma-progress 1\nか 1 1 0", "строка 2 повреждена"}, // cut in a line
        {"siloma-progress 1\nend\nか 1 1 0 0\n", "строка 3 стоит после конца"},
        {"siloma-progress 1\nka 1 1 0 0\nend\n", "в строке 2 неизвестный знак"},
        {"siloma-progress 1\nヴ 1 1 0 0\nend\n", "в строке 2 неизвестный знак"},
        {"siloma-progress 1\nか 1 1 0 0\nか 1 1 0 0\nend\n", "в строке 3 знак повторяется"},
        {"siloma-progress 1\nか 1 1 0\nend\n", "строка 2 повреждена"},
        {"siloma-progress 1\nか 1 1 0 0 0\nend\n", "строка 2 повреждена"},
        {"siloma-progress 1\nか -1 1 0 0\nend\n", "строка 2 повреждена"},
        {"siloma-progress 1\nか +1 1 0 0\nend\n", "строка 2 повреждена"},
        {"siloma-progress 1\nか 4294967296 1 0 0\nend\n", "строка 2 повреждена"},
        {"siloma-progress 1\nか 1x 1 0 0\nend\n", "строка 2 повреждена"},
        {"siloma-progress 1\nか 1 1 0 9223372036854775808\nend\n", "строка 2 повреждена"},
        {"siloma-progress 1\n" + std::string(Progress::MaxTextBytes, '#') + "\nend\n",
         "он слишком велик для файла итогов"},
    };
    for (const Case& c : cases) {
        const ProgressRead read = Progress::fromText(c.text);
        EXPECT_FALSE(read.progress) << c.text;
        EXPECT_EQ(read.error, c.error) << c.text.substr(0, 60);
    }
}
