// "Выбирать знак" in the session: the six glyphs a reading offers, a pick
// judged and kept like a typed answer, and the kana taken for a card before
// coming back among its choices, from this run and from the log.

#include "AnswerRows.h"
#include "FakeClock.h"
#include "PracticeSession.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestSources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace siloma;
using siloma::test::AnswerRow;

namespace {

// Draws 0 every time: the fill takes the first kana that fits, the right one
// stands first.
class FirstAlways final : public RandomSource {
public:
    void reseed() override {}
    int below(int) override { return 0; }
};

// A session over the files of folder, its orders and choices drawn in
// ascending order (あ, い, う, ...), hiragana read first, glyph picks on.
struct Session {
    Session(const test::TempFolder& folder, const std::string& settings)
        : random(test::alwaysFirst()),
          orders(random),
          session(display, orders, folder.file("siloma.ini"), folder.file("siloma-history.sqlite"),
                  folder.file("siloma-progress.ini"), clock)
    {
        test::writeBytes(folder.file("siloma.ini"), settings);
        session.start();
        session.useChoiceRandom(choices);
    }
    std::vector<std::string> row() const
    {
        std::vector<std::string> texts;
        if (session.glyphChoice())
            for (const Kana kana : session.glyphChoice()->kana)
                texts.push_back(kana.text());
        return texts;
    }

    test::ScriptedSource random;
    ShuffledOrders orders;
    test::NoDisplay display;
    test::FakeClock clock;
    FirstAlways choices;
    PracticeSession session;
};

const std::string PicksOn = "[Main]\nSelected=0\nShow=1\n[Practice]\nPickGlyph=1\n";

CardVerdict picked(int hiraganaRow, bool right, std::string typed)
{
    return {Kana{Syllabary::Hiragana, static_cast<std::uint8_t>(hiraganaRow)}, right, false, std::move(typed)};
}

TEST(GlyphPick, APickIsJudgedShownAndKept)
{
    test::TempFolder folder;
    Session s(folder, PicksOn);
    EXPECT_EQ(s.session.press("").drawn, (FacesDrawn{false, true})); // あ's reading
    EXPECT_TRUE(s.session.awaitingPick());
    EXPECT_EQ(s.row(), (std::vector<std::string>{"あ", "お", "め", "い", "う", "え"}));
    EXPECT_EQ(s.session.glyphChoice()->right, 0);

    for (const int outside : {-1, 6})
        EXPECT_FALSE(s.session.pick(outside).verdict.has_value()) << outside;
    EXPECT_TRUE(s.session.awaitingPick()) << "a place outside the row picks nothing";

    s.clock.advance(1500);
    const PressResult wrong = s.session.pick(1);
    EXPECT_EQ(wrong.verdict, picked(0, false, "お"));
    EXPECT_EQ(wrong.drawn, (FacesDrawn{true, false})) << "the glyph shows with the verdict";
    EXPECT_EQ(s.session.pickedPlace(), 1);
    EXPECT_FALSE(s.session.awaitingPick());
    EXPECT_FALSE(s.session.pick(0).verdict.has_value()) << "a card gets one verdict";
    EXPECT_EQ(s.row().size(), 6u) << "the row stays with its verdict until the next card";

    s.session.press(""); // い
    EXPECT_EQ(s.row(), (std::vector<std::string>{"い", "り", "あ", "う", "え", "お"}));
    EXPECT_FALSE(s.session.pickedPlace().has_value());
    EXPECT_EQ(s.session.press("").verdict, picked(1, false, "")) << "Enter without a pick gives the card up";

    s.session.press(""); // う
    EXPECT_EQ(s.session.pick(0).verdict, picked(2, true, "う"));

    EXPECT_EQ(test::answerRowsOf(folder.file("siloma-history.sqlite")),
              (std::vector<AnswerRow>{{s.clock.wall, "あ", 0, "お", 1500},
                                      {s.clock.wall, "い", 0, "", 0},
                                      {s.clock.wall, "う", 1, "う", 0}}));
    EXPECT_EQ(s.session.tally(), (Tally{3, 1, 2}));
}

TEST(GlyphPick, OnlyAReadingShownFirstWaitsForAPick)
{
    for (const char* show : {"0", "2"}) {
        test::TempFolder folder;
        Session s(folder, std::string("[Main]\nSelected=0\nShow=") + show + "\n[Practice]\nPickGlyph=1\n");
        s.session.press("");
        EXPECT_FALSE(s.session.awaitingPick()) << show;
        EXPECT_FALSE(s.session.glyphChoice().has_value()) << show;
        EXPECT_FALSE(s.session.pick(0).verdict.has_value()) << show;
    }
    test::TempFolder folder;
    Session off(folder, "[Main]\nSelected=0\nShow=1\n");
    off.session.press("");
    EXPECT_FALSE(off.session.awaitingPick()) << "the addition off";
    EXPECT_FALSE(off.session.glyphChoice().has_value());
}

// A card drawn before picks were turned on offered no choice: the next press
// shows its glyph as always and judges nothing; the next card offers one.
TEST(GlyphPick, TurnedOnWithAReadingShownTheCardStaysPlain)
{
    test::TempFolder folder;
    Session s(folder, "[Main]\nSelected=0\nShow=1\n");
    s.session.press(""); // あ's reading
    Additions picks;
    picks.pickGlyph = true;
    s.session.changeAdditions(picks);
    EXPECT_FALSE(s.session.awaitingPick());
    const PressResult shown = s.session.press("");
    EXPECT_FALSE(shown.verdict.has_value()) << "no pick was offered, none is judged";
    EXPECT_EQ(shown.drawn, (FacesDrawn{true, false}));
    s.session.press(""); // い
    EXPECT_TRUE(s.session.awaitingPick());
    EXPECT_EQ(s.row().size(), 6u);
}

// あ taken for え: え comes before the drilled rows among あ's choices, in this
// run and in the next one, which reads it from the log with the typed answers.
TEST(GlyphPick, AKanaTakenForTheCardBeforeIsOfferedAgain)
{
    test::TempFolder folder;
    {
        Session s(folder, PicksOn + "MissedAgain=1\n");
        s.session.press("");
        EXPECT_EQ(s.row(), (std::vector<std::string>{"あ", "お", "め", "い", "う", "え"}));
        s.session.pick(5); // え for あ
        for (int card = 0; card < 4; ++card) {
            s.session.press("");
            s.session.pick(0);
        }
        s.session.press(""); // あ again
        ASSERT_EQ(s.session.cycle().curKana(), (Kana{Syllabary::Hiragana, 0}));
        EXPECT_EQ(s.row(), (std::vector<std::string>{"あ", "お", "め", "え", "い", "う"}))
            << "え, taken for あ, now comes before the fill";
        s.session.saveProgress();
    }
    {
        // Typed readings of another row: "нэ" for あ, twice, says ね.
        history::HistoryDatabase log(folder.file("siloma-history.sqlite"));
        ASSERT_EQ(log.open(false).status, history::HistoryDatabase::Opened::Status::Ready);
        const history::Answer typed{1, "あ", false, std::string("нэ"), 0};
        ASSERT_EQ(log.append({typed, typed}).status, history::HistoryDatabase::Written::Status::Written);
    }
    Session s(folder, PicksOn);
    s.session.press("");
    EXPECT_EQ(s.row(), (std::vector<std::string>{"あ", "お", "め", "ね", "え", "い"}))
        << "ね, twice in the log, before え, once";
}

} // namespace
