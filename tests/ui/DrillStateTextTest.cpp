// The words for the drill's state beside the card, and what a screen reader is
// told of it: one table of states and their texts.

#include "DrillStateText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using siloma::DrillState;
using siloma::GroupChoice;
using siloma::Kana;
using siloma::Syllabary;

// One row of the table: a state and the two texts expected for it. The name appears only in
// failure messages, to tell which row broke.
struct Case {
    const char* name;
    DrillState state;
    const char* shown;
    // Empty when only the groups, the most-missed limit or the place apply: those are shown but
    // not spoken. A repeat and a recall hint are spoken, in lower case and joined by a comma where
    // the shown text has separate lines.
    const char* said;
};

// Builds a state whose first field is true; the row made with DrillState{} covers the default
// state instead. Without toRecall no hint is expected.
DrillState on(std::optional<GroupChoice> groups, bool mostMissed, bool repeat, int place, int length,
              std::optional<Kana> toRecall = std::nullopt, bool recallSyllabary = false)
{
    // Filled by position, so the order must follow DrillState's fields: swapping the two
    // neighbouring bools would still compile.
    return {true, groups, mostMissed, repeat, place, length, toRecall, recallSyllabary};
}

TEST(DrillStateText, EachStateInWords)
{
    // Bits pick groups from the lowest up: 0b10000000011 sets bits 0, 1 and 10, giving "あ か が",
    // while 0x7F sets seven bits and gives the count "7 из 15".
    const Case cases[] = {
        {"every addition off", DrillState{}, "", ""},
        {"nothing to say yet", on(std::nullopt, false, false, 0, 0), "", ""},
        {"the place in the pass", on(std::nullopt, false, false, 12, 71), "Круг: 12 из 71", ""},
        {"three groups", on(GroupChoice::fromBits(0b10000000011), false, false, 1, 15), "Ряды: あ か が\nКруг: 1 из 15",
         ""},
        {"seven groups are counted", on(GroupChoice::fromBits(0x7F), false, false, 3, 36),
         "Ряды: 7 из 15\nКруг: 3 из 36", ""},
        {"the most missed", on(std::nullopt, true, false, 2, 4), "Только частые ошибки\nКруг: 2 из 4", ""},
        {"a repeat", on(std::nullopt, false, true, 9, 71), "Круг: 9 из 71\nПовтор ошибки", "повтор ошибки"},
        {"the syllabary in Оба", on(std::nullopt, false, false, 1, 142, Kana{Syllabary::Katakana, 0}, true),
         "Круг: 1 из 142\nВспомните: катакана", "вспомните: катакана"},
        {"を by its reading", on(std::nullopt, false, false, 1, 71, Kana{Syllabary::Hiragana, 45}),
         "Круг: 1 из 71\nВспомните: о — частица", "вспомните: о — частица"},
        {"お by its reading", on(std::nullopt, false, false, 1, 71, Kana{Syllabary::Hiragana, 4}),
         "Круг: 1 из 71\nВспомните: о — гласная", "вспомните: о — гласная"},
        {"ズ in Оба", on(std::nullopt, false, true, 5, 142, Kana{Syllabary::Katakana, 53}, true),
         "Круг: 5 из 142\nПовтор ошибки\nВспомните: катакана, дзу — от су",
         "повтор ошибки, вспомните: катакана, дзу — от су"},
        {"づ", on(std::nullopt, false, false, 5, 71, Kana{Syllabary::Hiragana, 58}),
         "Круг: 5 из 71\nВспомните: дзу — от цу", "вспомните: дзу — от цу"},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
        EXPECT_EQ(drillStateText(c.state), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(drillStateAnnouncement(c.state), QString::fromUtf8(c.said)) << c.name;
    }
}

} // namespace
