// The practice session driven press by press, as the main window drives it:
// what each operation returns for the window to draw and say, what it counts
// in the progress, and what the end writes.

#include "PracticeSession.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace siloma;
using siloma::test::NoDisplay;
using siloma::test::readBytes;
using siloma::test::TempFolder;
using siloma::test::writeBytes;

namespace {

// A session over files in a fresh folder, its orders drawn in ascending order
// (あ, い, う, ...), hiragana only unless the settings file says otherwise.
struct Rig {
    explicit Rig(const std::string& settings = "[Main]\nSelected=0\n")
        : random(test::alwaysFirst()),
          orders(random),
          session(display, orders, folder.file("siloma.ini"), folder.file("siloma-progress.ini"))
    {
        writeBytes(folder.file("siloma.ini"), settings);
        notice = session.start();
    }

    bool progressFileExists() const
    {
        return std::filesystem::exists(test::pathFromUtf8(folder.file("siloma-progress.ini")));
    }
    std::string settingsText() const
    {
        std::string text = readBytes(folder.file("siloma.ini"));
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }

    TempFolder folder;
    test::ScriptedSource random;
    ShuffledOrders orders;
    NoDisplay display;
    PracticeSession session;
    std::string notice;
};

CardVerdict verdictOn(int hiraganaRow, bool right, bool selfGraded, std::string typed = {})
{
    return {Kana{Syllabary::Hiragana, static_cast<std::uint8_t>(hiraganaRow)}, right, selfGraded, std::move(typed)};
}

// With every addition off the session is the plain drill: presses draw faces,
// nothing is judged aloud, and the end writes no progress.
TEST(PracticeSession, WithTheAdditionsOffPressesOnlyDrawFaces)
{
    Rig rig;
    EXPECT_EQ(rig.notice, "");
    const std::vector<FacesDrawn> expected = {{true, false}, {false, true}, {true, false}, {false, true}};
    for (std::size_t press = 0; press < expected.size(); ++press) {
        const PressResult result = rig.session.press("");
        EXPECT_EQ(result.drawn, expected[press]) << "press " << press;
        EXPECT_FALSE(result.verdict.has_value()) << "press " << press;
        EXPECT_FALSE(rig.session.mayMarkNotKnown()) << "press " << press;
    }
    EXPECT_EQ(rig.session.cycle().curKana(), (Kana{Syllabary::Hiragana, 1}));
    rig.session.saveProgress();
    rig.session.saveSettings();
    EXPECT_FALSE(rig.progressFileExists()) << "a run that never used the additions keeps no progress";
    EXPECT_EQ(rig.settingsText(), "[Main]\nSelected=0\nShow=0\n");
}

// The orders draw the same cards whichever order shows them: each press says
// which faces it drew anew, a reveal only the face it adds.
TEST(PracticeSession, EachPressSaysWhichFacesItDrew)
{
    struct Case {
        const char* order;
        std::vector<FacesDrawn> presses;
    };
    for (const Case& c :
         {Case{"1", {{false, true}, {true, false}, {false, true}}}, Case{"2", {{true, true}, {true, true}}}}) {
        Rig rig(std::string("[Main]\nSelected=0\nShow=") + c.order + "\n");
        for (std::size_t press = 0; press < c.presses.size(); ++press)
            EXPECT_EQ(rig.session.press("").drawn, c.presses[press]) << "Show=" << c.order << ", press " << press;
    }
}

// A typed answer is judged as it is typed, shown and counted; a card the
// learner goes on from is counted right without a word; "не знал" is a verdict.
TEST(PracticeSession, VerdictsAreReturnedToShowAndCounted)
{
    Rig rig("[Main]\nSelected=0\n[Practice]\nTypedAnswers=1\n");
    EXPECT_EQ(rig.session.press("").drawn, (FacesDrawn{true, false})); // あ, awaiting its reading
    EXPECT_TRUE(rig.session.awaitingAnswer());
    const PressResult wrong = rig.session.press("о");
    EXPECT_EQ(wrong.verdict, verdictOn(0, false, false, "о"));
    EXPECT_EQ(wrong.drawn, (FacesDrawn{false, true}));
    EXPECT_FALSE(rig.session.mayMarkNotKnown()) << "a typed answer grades itself";

    rig.session.press(""); // い
    EXPECT_EQ(rig.session.press(" И ").verdict, verdictOn(1, true, false, " И "));

    // Self-grading under "Одновременно": going on is right and silent.
    rig.session.chooseOrder(ShowOrderKind::Together);
    EXPECT_FALSE(rig.session.press("").verdict.has_value()); // う
    EXPECT_TRUE(rig.session.mayMarkNotKnown());
    EXPECT_FALSE(rig.session.press("").verdict.has_value()) << "う judged right, silently; え drawn";
    const PressResult notKnown = rig.session.markNotKnown();
    EXPECT_EQ(notKnown.verdict, verdictOn(3, false, true));
    EXPECT_FALSE(rig.session.mayMarkNotKnown()) << "a card gets one verdict";
    EXPECT_FALSE(rig.session.markNotKnown().verdict.has_value());

    const Progress& progress = rig.session.progress();
    EXPECT_EQ(progress.counts(0), (ItemCounts{1, 0, 1, progress.counts(0).lastMissed}));
    EXPECT_NE(progress.counts(0).lastMissed, 0);
    EXPECT_EQ(progress.counts(1).right, 1u);
    EXPECT_EQ(progress.counts(2).right, 1u);
    EXPECT_EQ(progress.counts(3).missed, 1u);
    EXPECT_EQ(progress.tally(), (Tally{4, 2, 2}));
    rig.session.saveProgress();
    EXPECT_TRUE(rig.progressFileExists());
}

// Groups chosen limit the cards at once and are written at the end; "only the
// most missed" takes the most missed kana until groups are chosen again.
TEST(PracticeSession, GroupsAndTheMostMissedChooseTheCards)
{
    Rig rig("[Main]\nSelected=0\nShow=2\n[Practice]\nMissedAgain=0\n");
    rig.session.chooseGroups(GroupChoice::fromBits(1u << 1)); // the か group
    std::vector<int> rows;
    for (int press = 0; press < 5; ++press) {
        rig.session.press("");
        rows.push_back(rig.session.cycle().curKana().row);
    }
    EXPECT_EQ(rows, (std::vector<int>{5, 6, 7, 8, 9}));

    rig.session.markNotKnown(); // こ, with no addition on: not marked
    rig.session.changeAdditions({false, true});
    rig.session.press(""); // か, in the next pass
    rig.session.markNotKnown();
    rig.session.drillMostMissed();
    EXPECT_TRUE(rig.session.drillingMostMissed());
    for (int press = 0; press < 3; ++press) {
        rig.session.press("");
        EXPECT_EQ(rig.session.cycle().curKana(), (Kana{Syllabary::Hiragana, 5})) << "press " << press;
    }
    rig.session.chooseGroups(GroupChoice());
    EXPECT_FALSE(rig.session.drillingMostMissed());

    rig.session.saveSettings();
    EXPECT_EQ(rig.settingsText(), "[Main]\nSelected=0\nShow=2\n[Practice]\nMissedAgain=1\nTypedAnswers=0\nRows=32767\n");
}

// Beside the card, while an addition is on: the groups drilled, the card's place
// in the pass (of the chosen groups' cards), a repeat as one.
TEST(PracticeSession, TheDrillStateShowsGroupsPlaceAndRepeats)
{
    Rig plain;
    plain.session.press("");
    EXPECT_EQ(plain.session.drillState(), DrillState{}) << "nothing shows with every addition off";

    Rig rig("[Main]\nSelected=0\n[Practice]\nTypedAnswers=1\nMissedAgain=1\nRows=2\n"); // the か group
    DrillState state = rig.session.drillState();
    EXPECT_TRUE(state.shown);
    EXPECT_EQ(state.groups, GroupChoice::fromBits(2));
    EXPECT_EQ(state.passLength, 0) << "no card yet";
    const std::vector<const char*> answers = {"ъ", "ки", "ку", "кэ", "ко"}; // か missed
    for (std::size_t card = 0; card < answers.size(); ++card) {
        rig.session.press("");
        state = rig.session.drillState();
        EXPECT_EQ(state.placeInPass, static_cast<int>(card) + 1) << "card " << card;
        EXPECT_EQ(state.passLength, 5) << "card " << card;
        EXPECT_FALSE(state.repeat) << "card " << card;
        EXPECT_FALSE(state.toRecall.has_value()) << "the glyph is shown first";
        rig.session.press(answers[card]);
    }
    rig.session.press(""); // か again, before the next pass
    state = rig.session.drillState();
    EXPECT_TRUE(state.repeat);
    EXPECT_EQ(rig.session.cycle().curKana(), (Kana{Syllabary::Hiragana, 5}));
    EXPECT_EQ(state.placeInPass, 5) << "a repeat takes nothing from the pass";
    rig.session.drillMostMissed();
    EXPECT_TRUE(rig.session.drillState().mostMissed);
    EXPECT_FALSE(rig.session.drillState().groups.has_value());
}

// With the reading first, the kana to recall is named where the reading does not
// say it: in "Оба", and for a reading two rows share (お and を are both "о").
TEST(PracticeSession, TheKanaToRecallIsNamedWhereTheReadingDoesNotSayIt)
{
    struct Case {
        const char* settings;
        int presses;
        std::optional<Kana> expected;
        bool syllabaryNamed;
    };
    const char* const hiragana = "[Main]\nSelected=0\nShow=1\n[Practice]\nSelfGrading=1\n";
    const char* const both = "[Main]\nSelected=2\nShow=1\n[Practice]\nSelfGrading=1\n";
    const Case cases[] = {
        {hiragana, 1, std::nullopt, false},                 // あ "а": the reading says it
        {hiragana, 9, Kana{Syllabary::Hiragana, 4}, false}, // お "о", as を is
        {both, 1, Kana{Syllabary::Hiragana, 0}, true},      // "Оба": which syllabary
        {both, 2, std::nullopt, false},                     // its glyph is shown
    };
    for (const Case& c : cases) {
        Rig rig(c.settings);
        for (int press = 0; press < c.presses; ++press)
            rig.session.press("");
        EXPECT_EQ(rig.session.drillState().toRecall, c.expected) << c.settings << " after " << c.presses;
        EXPECT_EQ(rig.session.drillState().recallSyllabary, c.syllabaryNamed) << c.settings << " after " << c.presses;
    }
}

// A progress file that is not the program's is moved aside, the learner told,
// and the run's progress kept anew.
TEST(PracticeSession, ADamagedProgressFileIsMovedAsideAndTold)
{
    TempFolder folder;
    writeBytes(folder.file("siloma-progress.ini"), "not a progress file\n");
    test::ScriptedSource random = test::alwaysFirst();
    ShuffledOrders orders(random);
    NoDisplay display;
    PracticeSession session(display, orders, folder.file("siloma.ini"), folder.file("siloma-progress.ini"));
    const std::string notice = session.start();
    EXPECT_NE(notice.find("siloma-progress.ini.damaged"), std::string::npos) << notice;
    EXPECT_EQ(readBytes(folder.file("siloma-progress.ini.damaged")), "not a progress file\n");
    EXPECT_TRUE(session.progress().empty());
}

} // namespace

// The yōon rows chosen in the file: their cards are drawn, typed answers judged,
// and the drill goes on; the progress, which has no place for them, is left
// as it was (nothing thrown, nothing counted).
TEST(PracticeSession, YoonCardsAreDrilledAndJudged)
{
    Rig rig("[Main]\nSelected=1\n[Practice]\nTypedAnswers=1\nRows=0\nYoonRows=1\n");
    EXPECT_TRUE(rig.session.groups().chosenYoon(0));
    EXPECT_EQ(rig.session.press("").drawn, (FacesDrawn{true, false}));
    EXPECT_EQ(rig.session.cycle().curKana().text(), "キャ") << "the first of ascending orders";
    const PressResult result = rig.session.press("кя");
    ASSERT_TRUE(result.verdict.has_value());
    EXPECT_TRUE(result.verdict->right);
    EXPECT_EQ(rig.session.press("").drawn, (FacesDrawn{true, false}));
    EXPECT_EQ(rig.session.cycle().curKana().text(), "キュ");
    EXPECT_FALSE(rig.session.press("кя").verdict->right);
    EXPECT_EQ(rig.session.drillState().passLength, 3);
    EXPECT_TRUE(rig.session.progress().empty());
}
