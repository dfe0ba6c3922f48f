// The card cycle driven press by press against a display that records what it
// is asked to show and keeps a model of the screen.

#include "CardCycle.h"
#include "TestSources.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace siloma;
using siloma::test::ScriptedSource;
using siloma::test::seededScript;

namespace {

// One recorded display call. Text uses only the text field and Draw only list and n; the fields a
// kind does not use keep fixed values, so that two calls of the same kind compare equal.
struct Call {
    enum Kind { Text, Fill, Draw } kind;
    std::string text;
    GlyphListName list = GlyphListName::Full;
    int n = 0;

    // Compares member by member, which lets the tests compare whole vectors of calls, order and
    // count included.
    bool operator==(const Call&) const = default;
};

// Writes a call in the form of the display method it stands for, so a failed comparison of vectors
// reads as two lists of calls. The list name is worked out for all kinds but printed for Draw
// alone.
void PrintTo(const Call& call, std::ostream* os)
{
    const char* list = call.list == GlyphListName::Hiragana   ? "hiragana"
                       : call.list == GlyphListName::Katakana ? "katakana"
                       : call.list == GlyphListName::Full     ? "full"
                                                              : "?";
    switch (call.kind) {
    case Call::Text: *os << "SetPronText(\"" << call.text << "\")"; break;
    case Call::Fill: *os << "FillSymbolArea()"; break;
    case Call::Draw: *os << "DrawListImage(" << list << ", " << call.n << ")"; break;
    }
}

// Copies the view into the Call, which therefore owns its text and can outlive the argument.
Call text(std::string_view t)
{
    return {Call::Text, std::string(t)};
}
// Leaves list and n to their member defaults, the same values that text() leaves, as neither call
// has a use for them.
Call fill()
{
    return {Call::Fill, {}};
}
Call draw(GlyphListName list, int n)
{
    return {Call::Draw, {}, list, n};
}

// Records every call and keeps what the screen would show: the reading box's
// text and the images drawn since the glyph area was last whitened.
class RecordingDisplay final : public DrillDisplay {
public:
    // Replaces the whole text, so an empty string clears the box.
    void SetPronText(std::string_view t) override
    {
        calls.push_back(text(t));
        shownText = t;
    }
    void FillSymbolArea() override
    {
        calls.push_back(fill());
        glyphs.clear();
    }
    // Adds to the glyphs and does not replace them: a draw without a fill before it leaves two
    // entries, which is how expectScreenMatchesFlags notices a glyph painted over another.
    void DrawListImage(GlyphListName list, int n) override
    {
        calls.push_back(draw(list, n));
        glyphs.push_back({list, n});
    }

    // Emptied before each press by Rig::press, while the two fields below carry on from press to
    // press as a real screen would.
    std::vector<Call> calls;
    std::string shownText;
    std::vector<std::pair<GlyphListName, int>> glyphs;
};

// A cycle wired to a scripted random source and a recording display, with all parts open to the
// tests.
struct Rig {
    explicit Rig(ScriptedSource source) : random(std::move(source)), orders(random), cycle(display, orders) {}

    // Presses once and returns the calls that press made.
    std::vector<Call> press()
    {
        // Clears only the log. The screen model has to survive, since a press that reveals the
        // second face relies on what the press before it left on the screen.
        display.calls.clear();
        cycle.NextStep();
        return display.calls;
    }

    // Members are built in the order declared here: orders takes random, and cycle takes display
    // and orders, so cycle has to come last. Destruction runs the other way, and cycle goes first.
    ScriptedSource random;
    ShuffledOrders orders;
    RecordingDisplay display;
    CardCycle cycle;
};

// What the flags promise must be what the screen shows.
void expectScreenMatchesFlags(const Rig& rig)
{
    const CardCycle& c = rig.cycle;
    if (c.symbolShown()) {
        // Stops here on a mismatch, because the next lines read element 0. The assertion leaves
        // only this helper; the calling test goes on.
        ASSERT_EQ(rig.display.glyphs.size(), 1u) << "one glyph over a white area";
        // curList() is optional, and an empty optional equals no list, so a glyph shown without a
        // card fails here.
        EXPECT_EQ(rig.display.glyphs[0].first, c.curList());
        EXPECT_EQ(rig.display.glyphs[0].second, c.curIndex());
    } else {
        EXPECT_TRUE(rig.display.glyphs.empty()) << "glyph area white";
    }
    // With the reading hidden the box must be empty, even though curPron() still holds the card's
    // reading. Text left over from the previous card is caught here.
    EXPECT_EQ(rig.display.shownText, c.pronShown() ? c.curPron() : std::string());
    // Before the first card curIndex() is 0 and curPron() is empty, so the two would not agree;
    // the check waits until a list says that there is a card.
    if (c.curList().has_value()) {
        EXPECT_EQ(c.curPron(), readingOf(c.curIndex()));
    }
}

// The four combinations of the symbolShown and pronShown flags.
enum class Start { Blank, GlyphOnly, ReadingOnly, Complete };
// The calls of one press without their card. OnePress fills in the row number once it knows which
// card to expect.
enum class Step { TextEmpty, TextPron, Fill, Draw };

// These names also become parts of test names, where GoogleTest accepts only letters, digits and
// underscores. The "?" after the switch is reached only by a value outside the enum.
const char* nameOf(Start s)
{
    switch (s) {
    case Start::Blank: return "Blank";
    case Start::GlyphOnly: return "GlyphOnly";
    case Start::ReadingOnly: return "ReadingOnly";
    case Start::Complete: return "Complete";
    }
    return "?";
}

const char* nameOf(SymbolSetKind s)
{
    switch (s) {
    case SymbolSetKind::Hiragana: return "Hiragana";
    case SymbolSetKind::Katakana: return "Katakana";
    case SymbolSetKind::Both: return "Both";
    }
    return "?";
}

const char* nameOf(ShowOrderKind o)
{
    switch (o) {
    case ShowOrderKind::SymbolFirst: return "SymbolFirst";
    case ShowOrderKind::ReadingFirst: return "ReadingFirst";
    case ShowOrderKind::Together: return "Together";
    }
    return "?";
}

// Brings a fresh cycle to a starting state by one press under the order that
// leaves it.
void reach(Rig& rig, Start start)
{
    // Blank needs no press. Each of the others takes one press and so uses up one card: afterwards
    // OrderPos() is 1 and the current card is item 0 under ascending orders. ShowOrder is left
    // changed, so a caller must set its own order afterwards.
    switch (start) {
    case Start::Blank: return;
    case Start::GlyphOnly: rig.cycle.ShowOrder = ShowOrderKind::SymbolFirst; break;
    case Start::ReadingOnly: rig.cycle.ShowOrder = ShowOrderKind::ReadingFirst; break;
    case Start::Complete: rig.cycle.ShowOrder = ShowOrderKind::Together; break;
    }
    rig.press();
}

// One cell of the state table: the order in force at the press, the screen before it, and the
// calls and flags expected after it.
struct CycleCase {
    ShowOrderKind order;
    Start start;
    std::vector<Step> steps;
    bool symbolShown;
    bool pronShown;
    // True when the press takes a new card from the orders, false when it only reveals the other
    // face of the current one.
    bool drawsCard;
};

void PrintTo(const CycleCase& c, std::ostream* os)
{
    *os << nameOf(c.order) << " from " << nameOf(c.start);
}

class NextStepTable : public ::testing::TestWithParam<CycleCase> {};

using enum Step;
using enum Start;
using enum ShowOrderKind;

} // namespace

TEST(CardCycle, StartsBlankWithNoCardAndShowsNothing)
{
    Rig rig(siloma::test::alwaysFirst());
    // Index 0 is also a valid item, so it is the empty curList() that tells "no card yet" from
    // "the first card".
    EXPECT_FALSE(rig.cycle.symbolShown());
    EXPECT_FALSE(rig.cycle.pronShown());
    EXPECT_EQ(rig.cycle.curIndex(), 0);
    EXPECT_EQ(rig.cycle.curPron(), "");
    EXPECT_EQ(rig.cycle.curList(), std::nullopt);
    EXPECT_TRUE(rig.display.calls.empty());

    // Clearing whitens the area even when no glyph is shown, and it takes no card from the orders.
    rig.cycle.ClearSymbol();
    EXPECT_EQ(rig.display.calls, std::vector<Call>{fill()});
    EXPECT_FALSE(rig.cycle.symbolShown());
    EXPECT_EQ(rig.orders.OrderPos(), 0);
}

// Hiragana over ascending orders: the n-th card drawn is item n, so the table
// can name the exact card of every call.
TEST_P(NextStepTable, OnePress)
{
    const CycleCase c = GetParam();
    Rig rig(siloma::test::alwaysFirst());
    // Has to come before reach(), whose press picks its card from the set chosen at that moment.
    rig.cycle.SelectedSet = SymbolSetKind::Hiragana;
    reach(rig, c.start);
    // Set after reach(), so a state left by one order can meet a press under another, such as
    // GlyphOnly under Together.
    rig.cycle.ShowOrder = c.order;
    const int posBefore = rig.orders.OrderPos();
    const int cardBefore = rig.cycle.curIndex();

    const std::vector<Call> calls = rig.press();

    // With ascending orders the position before the press is also the number of the next item.
    // From GlyphOnly, posBefore is 1 and cardBefore is 0: Together draws card 1, while SymbolFirst
    // stays on card 0 and adds its reading.
    const int card = c.drawsCard ? posBefore : cardBefore;
    std::vector<Call> expected;
    for (Step s : c.steps) {
        switch (s) {
        case TextEmpty: expected.push_back(text("")); break;
        case TextPron: expected.push_back(text(SyllableText[static_cast<std::size_t>(card)])); break;
        case Fill: expected.push_back(fill()); break;
        case Draw: expected.push_back(draw(GlyphListName::Hiragana, card)); break;
        }
    }
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(rig.cycle.symbolShown(), c.symbolShown);
    EXPECT_EQ(rig.cycle.pronShown(), c.pronShown);
    EXPECT_EQ(rig.orders.OrderPos(), posBefore + (c.drawsCard ? 1 : 0));
    EXPECT_EQ(rig.cycle.curIndex(), card);
    // Holds for a reveal as well as for a new card, since the set is hiragana from the start.
    EXPECT_EQ(rig.cycle.curList(), GlyphListName::Hiragana);
    EXPECT_EQ(rig.cycle.ShowOrder, c.order);
    EXPECT_EQ(rig.cycle.SelectedSet, SymbolSetKind::Hiragana);
    expectScreenMatchesFlags(rig);
}

// All twelve pairs of order and start. Only two of them reveal without taking a card: SymbolFirst
// from GlyphOnly and ReadingFirst from ReadingOnly. A half-shown card whose missing face is not
// the one the order shows second is given up for a new one.
INSTANTIATE_TEST_SUITE_P(
    AllStates, NextStepTable,
    ::testing::Values(CycleCase{SymbolFirst, Blank, {TextEmpty, Fill, Draw}, true, false, true},
                      CycleCase{SymbolFirst, GlyphOnly, {TextPron}, true, true, false},
                      CycleCase{SymbolFirst, ReadingOnly, {TextEmpty, Fill, Draw}, true, false, true},
                      CycleCase{SymbolFirst, Complete, {TextEmpty, Fill, Draw}, true, false, true},
                      CycleCase{ReadingFirst, Blank, {Fill, TextPron}, false, true, true},
                      CycleCase{ReadingFirst, GlyphOnly, {Fill, TextPron}, false, true, true},
                      CycleCase{ReadingFirst, ReadingOnly, {Fill, Draw}, true, true, false},
                      CycleCase{ReadingFirst, Complete, {Fill, TextPron}, false, true, true},
                      CycleCase{Together, Blank, {TextPron, Fill, Draw}, true, true, true},
                      CycleCase{Together, GlyphOnly, {TextPron, Fill, Draw}, true, true, true},
                      CycleCase{Together, ReadingOnly, {TextPron, Fill, Draw}, true, true, true},
                      CycleCase{Together, Complete, {TextPron, Fill, Draw}, true, true, true}),
    [](const ::testing::TestParamInfo<CycleCase>& info) {
        return std::string(nameOf(info.param.order)) + "From" + nameOf(info.param.start);
    });

// Under a one-face order presses alternate: a new card with one face, then the
// other face of that same card.
class Alternation : public ::testing::TestWithParam<ShowOrderKind> {};

TEST_P(Alternation, NewCardThenReveal)
{
    const ShowOrderKind order = GetParam();
    Rig rig(seededScript(11));
    rig.cycle.SelectedSet = SymbolSetKind::Katakana;
    rig.cycle.ShowOrder = order;
    std::set<int> cards;
    for (int press = 1; press <= 12; ++press) {
        const int posBefore = rig.orders.OrderPos();
        const int cardBefore = rig.cycle.curIndex();
        rig.press();
        // Odd presses bring a new card with one face, even presses complete it. This holds from
        // press 1 because the rig starts blank.
        if (press % 2 == 1) {
            EXPECT_EQ(rig.orders.OrderPos(), posBefore + 1) << "press " << press;
            EXPECT_EQ(rig.cycle.symbolShown(), order == SymbolFirst) << "press " << press;
            EXPECT_EQ(rig.cycle.pronShown(), order == ReadingFirst) << "press " << press;
            cards.insert(rig.cycle.curIndex());
        } else {
            EXPECT_EQ(rig.orders.OrderPos(), posBefore) << "press " << press;
            EXPECT_EQ(rig.cycle.curIndex(), cardBefore) << "press " << press;
            EXPECT_TRUE(rig.cycle.symbolShown() && rig.cycle.pronShown()) << "press " << press;
        }
        EXPECT_EQ(rig.cycle.curList(), GlyphListName::Katakana);
        expectScreenMatchesFlags(rig);
    }
    // Twelve presses at two per card make six cards.
    EXPECT_EQ(cards.size(), 6u) << "six different cards in six draws of one pass";
}

INSTANTIATE_TEST_SUITE_P(OneFaceOrders, Alternation, ::testing::Values(SymbolFirst, ReadingFirst),
                         [](const ::testing::TestParamInfo<ShowOrderKind>& info) {
                             return std::string(nameOf(info.param));
                         });

// A fresh pass under Together shows every item of the set exactly once.
namespace {

// The set to choose, the list its images must come from, and the number of items in one pass.
struct PassCase {
    SymbolSetKind set;
    GlyphListName list;
    int length;
};

void PrintTo(const PassCase& c, std::ostream* os)
{
    *os << nameOf(c.set) << ", " << c.length << " items";
}

class TogetherPass : public ::testing::TestWithParam<PassCase> {};

} // namespace

TEST_P(TogetherPass, ShowsEveryItemOnce)
{
    const PassCase c = GetParam();
    Rig rig(seededScript(12));
    rig.cycle.SelectedSet = c.set;
    rig.cycle.ShowOrder = Together;
    std::set<int> items;
    for (int press = 0; press < c.length; ++press) {
        const std::vector<Call> calls = rig.press();
        const int item = rig.cycle.curIndex();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(calls, (std::vector<Call>{text(readingOf(rig.cycle.curIndex())), fill(), draw(c.list, item)}));
        items.insert(item);
    }
    // These three checks together prove a full pass: as many distinct items as presses, the
    // smallest 0 and the largest length - 1, leave no gap and no repeat.
    EXPECT_EQ(static_cast<int>(items.size()), c.length);
    EXPECT_EQ(*items.begin(), 0);
    EXPECT_EQ(*items.rbegin(), c.length - 1);
    EXPECT_EQ(rig.random.reseeds, 1) << "the pass ran without a reshuffle";
}

INSTANTIATE_TEST_SUITE_P(Sets, TogetherPass,
                         ::testing::Values(PassCase{SymbolSetKind::Hiragana, GlyphListName::Hiragana, 71},
                                           PassCase{SymbolSetKind::Katakana, GlyphListName::Katakana, 71},
                                           PassCase{SymbolSetKind::Both, GlyphListName::Full, 142}),
                         [](const ::testing::TestParamInfo<PassCase>& info) {
                             return std::string(nameOf(info.param.set));
                         });

TEST(CardCycle, SymbolFirstPassOf71CardsTakes142Presses)
{
    Rig rig(seededScript(13));
    rig.cycle.SelectedSet = SymbolSetKind::Hiragana;
    rig.cycle.ShowOrder = SymbolFirst;
    std::set<int> cards;
    // Each card is inserted twice, at its new face and at its reveal; the set keeps one, so 142
    // presses give 71 entries.
    for (int press = 0; press < 142; ++press) {
        rig.press();
        cards.insert(rig.cycle.curIndex());
    }
    EXPECT_EQ(cards.size(), 71u);
    // The position counts cards and not presses, so reveals have not moved it.
    EXPECT_EQ(rig.orders.OrderPos(), 71);
    EXPECT_EQ(rig.random.reseeds, 1);
}

TEST(CardCycle, SwitchingBetweenSyllabariesContinuesThePass)
{
    Rig rig(seededScript(14));
    rig.cycle.ShowOrder = Together;
    rig.cycle.SelectedSet = SymbolSetKind::Hiragana;
    std::set<int> rows;
    // Presses 0 to 29 show hiragana and 30 to 70 katakana, 30 + 41 cards out of one pass.
    for (int press = 0; press < 71; ++press) {
        if (press == 30)
            rig.cycle.SelectedSet = SymbolSetKind::Katakana;
        rig.press();
        EXPECT_EQ(rig.cycle.curList(), press < 30 ? GlyphListName::Hiragana : GlyphListName::Katakana);
        rows.insert(rig.cycle.curIndex());
    }
    // In both lists the index is the row, so 71 different indices mean that no row seen as
    // hiragana came back as katakana. A separate order for each syllabary could repeat rows here.
    EXPECT_EQ(rows.size(), 71u) << "every row once in the pass";
    EXPECT_EQ(rig.random.reseeds, 1);
}

// A card on screen keeps its syllabary when the set changes: its reveal draws
// from the list it was picked with and never from the orders.
TEST(CardCycle, HalfShownHiraganaCardStaysHiraganaOnReveal)
{
    Rig rig(seededScript(15));
    rig.cycle.SelectedSet = SymbolSetKind::Hiragana;
    rig.cycle.ShowOrder = SymbolFirst;
    rig.press();
    const int card = rig.cycle.curIndex();

    rig.cycle.SelectedSet = SymbolSetKind::Katakana;
    // A single text call: the glyph is already on the screen, and the new set must not cause a
    // redraw.
    EXPECT_EQ(rig.press(), std::vector<Call>{text(readingOf(static_cast<std::uint8_t>(card)))});
    EXPECT_EQ(rig.cycle.curList(), GlyphListName::Hiragana);
    EXPECT_EQ(rig.orders.OrderPos(), 1);

    // With the card complete, this press takes a new one, and only now does the katakana choice
    // show.
    const std::vector<Call> next = rig.press();
    // Guards the access to next[2] below, the draw that comes third after the empty text and the
    // fill.
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(next[2].list, GlyphListName::Katakana);
    EXPECT_EQ(rig.orders.OrderPos(), 2);
}

TEST(CardCycle, ReadingOnlyHiraganaCardRevealsFromTheHiraganaListInBoth)
{
    Rig rig(seededScript(16));
    rig.cycle.SelectedSet = SymbolSetKind::Hiragana;
    rig.cycle.ShowOrder = ReadingFirst;
    rig.press();
    const int card = rig.cycle.curIndex();

    rig.cycle.SelectedSet = SymbolSetKind::Both;
    // The image comes from the hiragana list although Both draws its own cards from the full list,
    // because the card keeps the list it was picked with.
    EXPECT_EQ(rig.press(), (std::vector<Call>{fill(), draw(GlyphListName::Hiragana, card)}));
    EXPECT_EQ(rig.orders.OrderPos(), 1);
    expectScreenMatchesFlags(rig);
}

// In Both, item 71 + r is the katakana of row r with row r's reading.
namespace {

// The reading is a literal and not a call to readingOf, so the mapping from item to row is checked
// against an independent value.
struct BothItem {
    int item;
    const char* reading;
};

void PrintTo(const BothItem& c, std::ostream* os)
{
    *os << "item " << c.item << " \"" << c.reading << "\"";
}

class BothItems : public ::testing::TestWithParam<BothItem> {};

} // namespace

TEST_P(BothItems, ShowTheirImageOfTheFullListWithTheRowReading)
{
    const BothItem c = GetParam();
    // Scripts the random source so that the first press in Both shows exactly this item.
    Rig rig(siloma::test::bothStartsWith(c.item));
    rig.cycle.SelectedSet = SymbolSetKind::Both;
    rig.cycle.ShowOrder = Together;
    EXPECT_EQ(rig.press(), (std::vector<Call>{text(c.reading), fill(), draw(GlyphListName::Full, c.item)}));
    EXPECT_EQ(rig.cycle.curPron(), c.reading);
}

// Items 4 and 75 are row 4 in the two syllabaries, since 75 - 71 = 4, and 116 is row 45, which
// shares the reading "о". Items 70, 71 and 141 sit at the ends of the two halves, and 129 is row
// 58.
INSTANTIATE_TEST_SUITE_P(Items, BothItems,
                         ::testing::Values(BothItem{116, "о"}, BothItem{4, "о"}, BothItem{75, "о"}, BothItem{71, "а"},
                                           BothItem{70, "по"}, BothItem{141, "по"}, BothItem{129, "дзу"}),
                         [](const ::testing::TestParamInfo<BothItem>& info) {
                             return "Item" + std::to_string(info.param.item);
                         });

TEST(CardCycle, ReadingOnlyKatakanaItemOfBothRevealsFromTheFullList)
{
    Rig rig(siloma::test::bothStartsWith(116));
    rig.cycle.SelectedSet = SymbolSetKind::Both;
    rig.cycle.ShowOrder = ReadingFirst;
    EXPECT_EQ(rig.press(), (std::vector<Call>{fill(), text("о")}));

    // Index 116 does not exist in the 71 images of the hiragana list, so a reveal that followed
    // the new set would ask for an image out of range.
    rig.cycle.SelectedSet = SymbolSetKind::Hiragana;
    EXPECT_EQ(rig.press(), (std::vector<Call>{fill(), draw(GlyphListName::Full, 116)}));
    EXPECT_EQ(rig.cycle.curIndex(), 116);
    EXPECT_EQ(rig.orders.OrderPos(), 1);
    expectScreenMatchesFlags(rig);
}

TEST(CardCycle, PressesNeverChangeTheChoices)
{
    Rig rig(seededScript(17));
    const SymbolSetKind sets[] = {SymbolSetKind::Hiragana, SymbolSetKind::Katakana, SymbolSetKind::Both};
    const ShowOrderKind orders[] = {SymbolFirst, ReadingFirst, Together};
    for (SymbolSetKind set : sets) {
        for (ShowOrderKind order : orders) {
            rig.cycle.SelectedSet = set;
            rig.cycle.ShowOrder = order;
            // An odd number of presses leaves the one-face orders with a half-shown card, so the
            // next order starts from GlyphOnly or ReadingOnly and not always from a complete card.
            for (int press = 0; press < 5; ++press) {
                rig.press();
                EXPECT_EQ(rig.cycle.SelectedSet, set);
                EXPECT_EQ(rig.cycle.ShowOrder, order);
                // The bound follows the list of the current card: 0 to 141 in the full list, 0 to
                // 70 in the others.
                EXPECT_LT(rig.cycle.curIndex(), rig.cycle.curList() == GlyphListName::Full ? 142 : 71);
                expectScreenMatchesFlags(rig);
            }
        }
    }
}

// The full list holds the 71 hiragana and then the 71 katakana.
TEST(GlyphListNames, SayWhichKanaAnImageShows)
{
    struct Case {
        GlyphListName list;
        int n;
        Kana expected;
    };
    // Takes both ends of each list and the seam of the full one, where 70 is the last hiragana and
    // 71 becomes katakana row 71 - 71 = 0.
    for (const Case c : {Case{GlyphListName::Hiragana, 0, {Syllabary::Hiragana, 0}},
                         Case{GlyphListName::Hiragana, 70, {Syllabary::Hiragana, 70}},
                         Case{GlyphListName::Katakana, 0, {Syllabary::Katakana, 0}},
                         Case{GlyphListName::Katakana, 70, {Syllabary::Katakana, 70}},
                         Case{GlyphListName::Full, 0, {Syllabary::Hiragana, 0}},
                         Case{GlyphListName::Full, 70, {Syllabary::Hiragana, 70}},
                         Case{GlyphListName::Full, 71, {Syllabary::Katakana, 0}},
                         Case{GlyphListName::Full, 141, {Syllabary::Katakana, 70}}})
        EXPECT_EQ(kanaOfImage(c.list, c.n), c.expected) << "list " << static_cast<int>(c.list) << ", image " << c.n;
    // The limit depends on the list: 71 is valid in the full list but one past the end of the
    // katakana list, as 142 is for the full list.
    EXPECT_THROW(kanaOfImage(GlyphListName::Katakana, 71), std::out_of_range);
    EXPECT_THROW(kanaOfImage(GlyphListName::Full, 142), std::out_of_range);
}
