// The practice session driven press by press, as the main window drives it:
// what each operation returns for the window to draw and say, what it keeps in
// the history, and what the end writes.

#include "AnswerRows.h"
#include "FakeClock.h"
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
using siloma::test::AnswerRow;
using siloma::test::answerRowsOf;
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
          session(display, orders, folder.file("siloma.ini"), folder.file("siloma-history.sqlite"),
                  folder.file("siloma-progress.ini"), clock)
    {
        writeBytes(folder.file("siloma.ini"), settings);
        session.start();
    }

    bool historyExists() const
    {
        return std::filesystem::exists(test::pathFromUtf8(folder.file("siloma-history.sqlite")));
    }
    std::vector<AnswerRow> answers() const
    {
        return historyExists() ? answerRowsOf(folder.file("siloma-history.sqlite")) : std::vector<AnswerRow>{};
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
    test::FakeClock clock;
    PracticeSession session;
};

CardVerdict verdictOn(int hiraganaRow, bool right, bool selfGraded, std::string typed = {})
{
    return {Kana{Syllabary::Hiragana, static_cast<std::uint8_t>(hiraganaRow)}, right, selfGraded, std::move(typed)};
}

// With every addition off the session is the plain drill: presses draw faces,
// nothing is judged, and no history is made.
TEST(PracticeSession, WithTheAdditionsOffPressesOnlyDrawFaces)
{
    Rig rig;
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
    EXPECT_FALSE(rig.historyExists()) << "a run that never used the additions makes no history";
    EXPECT_EQ(rig.session.tally(), (Tally{2, 0, 0}));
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

// A typed answer is judged as it is typed, shown and kept; a card the learner
// goes on from is judged by nobody; "не знал" is a verdict.
TEST(PracticeSession, VerdictsAreReturnedToShowAndKept)
{
    Rig rig("[Main]\nSelected=0\n[Practice]\nTypedAnswers=1\n");
    EXPECT_EQ(rig.session.press("").drawn, (FacesDrawn{true, false})); // あ, awaiting its reading
    EXPECT_TRUE(rig.session.awaitingAnswer());
    rig.clock.advance(2300);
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

    EXPECT_EQ(rig.answers(), (std::vector<AnswerRow>{{rig.clock.wall, "あ", 0, "о", 2300},
                                                     {rig.clock.wall, "い", 1, " И ", 0},
                                                     {rig.clock.wall, "え", 0, std::nullopt, 0}}))
        << "う, gone on from, was judged by nobody";
    EXPECT_EQ(rig.session.tally(), (Tally{4, 1, 2}));
}

// Only the learner's verdicts go into the history: a typed answer, "Не знал",
// and going on while self-grading is on; going on otherwise judges nothing.
TEST(PracticeSession, OnlyTheLearnersVerdictsAreKept)
{
    struct Case {
        const char* practice;
        bool notKnownOnSecond; // "Не знал" on the second card
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"MissedAgain=1", false, {}},
        {"MissedAgain=1", true, {"い 0"}},
        {"SelfGrading=1", false, {"あ 1", "い 1"}},
        {"SelfGrading=1", true, {"あ 1", "い 0"}},
    };
    for (const Case& c : cases) {
        Rig rig(std::string("[Main]\nSelected=0\nShow=2\n[Practice]\n") + c.practice + "\n");
        rig.session.press(""); // あ, both faces
        rig.session.press(""); // い: あ gone on from
        if (c.notKnownOnSecond)
            rig.session.markNotKnown();
        rig.session.press(""); // う
        std::vector<std::string> kept;
        for (const AnswerRow& row : rig.answers()) {
            kept.push_back(row.kana + " " + std::to_string(row.right));
            EXPECT_FALSE(row.typed.has_value()) << "self-graded: nothing typed";
        }
        EXPECT_EQ(kept, c.kept) << c.practice << (c.notKnownOnSecond ? ", не знал" : "");
    }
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

// What the learner must be told of the history comes with the press that met it,
// once: here a history file that is not the program's, moved aside.
TEST(PracticeSession, AHistoryProblemIsToldWithThePressThatMetIt)
{
    Rig rig("[Main]\nSelected=0\nShow=2\n[Practice]\nSelfGrading=1\n");
    writeBytes(rig.folder.file("siloma-history.sqlite"), "not a history\n");
    EXPECT_EQ(rig.session.press("").notice, "") << "nothing judged yet: the history is not read";
    const PressResult judged = rig.session.press("");
    EXPECT_NE(judged.notice.find("siloma-history.sqlite.damaged"), std::string::npos) << judged.notice;
    EXPECT_EQ(readBytes(rig.folder.file("siloma-history.sqlite.damaged")), "not a history\n");
    EXPECT_EQ(rig.answers().size(), 1u);
    EXPECT_EQ(rig.session.press("").notice, "");
}

} // namespace

// The yōon rows chosen in the file: their cards are drawn, typed answers judged
// and kept in the history as any other kana's, by their two-kana text.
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
    EXPECT_EQ(rig.answers(),
              (std::vector<AnswerRow>{{rig.clock.wall, "キャ", 1, "кя", 0}, {rig.clock.wall, "キュ", 0, "кя", 0}}));
    // The missed yōon is the weakest kana, and "only the most missed" drills it.
    EXPECT_EQ(rig.session.historySummary().weakest, (std::vector<Kana>{Kana{Syllabary::Katakana, 72}}));
    rig.session.drillMostMissed();
    for (int card = 0; card < 2; ++card) {
        rig.session.press("");
        EXPECT_EQ(rig.session.cycle().curKana().text(), "キュ") << "card " << card;
        rig.session.press("кю");
    }
}
