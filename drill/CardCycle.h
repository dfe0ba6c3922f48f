#pragma once
// The card cycle: what each press of "Дальше!" shows. It reaches the screen only
// through DrillDisplay, so a test can drive it press by press.

#include "Additions.h"
#include "GroupChoice.h"
#include "MissedCards.h"
#include "RusSyllables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace siloma {

// The display order; values are the radio items' positions.
enum class ShowOrderKind : std::uint8_t { SymbolFirst = 0, ReadingFirst = 1, Together = 2 };

// The display's glyph image lists, by name: the display owns the lists and maps
// each name to one of them; the cycle only names the list to draw from. The
// yōon's images are twice as wide as the others (two kana side by side), so
// they have lists of their own.
enum class GlyphListName : std::uint8_t {
    Hiragana,     // 71 images, by row
    Katakana,     // 71 images, by row
    Full,         // 142 images: the 71 hiragana, then the 71 katakana
    YoonHiragana, // 33 images, by yōon (row 71 + n)
    YoonKatakana, // 33 images, by yōon
    YoonFull,     // 66 images: the 33 hiragana yōon, then the 33 katakana
};

// The kana of image n of list (0 <= n < the list's image count).
Kana kanaOfImage(GlyphListName list, int n);
// The set whose item space a list's images follow (Full and YoonFull: Both).
SymbolSetKind setOfList(GlyphListName list);
// The list and image of an item of set (below its itemSpace): a seed item is
// image item of the set's list, a yōon item image item - passLength(set) of
// the set's yōon list.
struct ListImage {
    GlyphListName list;
    int image;
    bool operator==(const ListImage&) const = default;
};
ListImage imageOfItem(SymbolSetKind set, std::uint8_t item);

// The three operations through which the cycle shows a card.
class DrillDisplay {
public:
    virtual ~DrillDisplay() = default;
    // The reading box shows text (UTF-8); the empty text blanks it.
    virtual void SetPronText(std::string_view text) = 0;
    // The whole glyph area becomes white.
    virtual void FillSymbolArea() = 0;
    // Image n of list is drawn through its mask in the glyph area.
    virtual void DrawListImage(GlyphListName list, int n) = 0;
};

// What one step of the cycle did besides what it showed: the verdict it gave
// (at most one) and whether it drew a new card (after the verdict, when both).
struct CycleStep {
    std::optional<CardVerdict> verdict;
    bool newCard = false;
};

// The state of the card on screen and the two choices, with the steps that move it.
class CardCycle {
public:
    // display and orders must outlive the cycle. Starts Blank with no card,
    // Both and SymbolFirst chosen; nothing is shown until ClearSymbol or NextStep.
    CardCycle(DrillDisplay& display, ShuffledOrders& orders);

    // One press of "Дальше!": reveals the hidden face or draws a new card. While
    // an answer is awaited it is CheckAnswer of an empty answer. A card left with
    // both faces shown and no verdict is graded right (self-graded) before the
    // next card is drawn.
    CycleStep NextStep();
    // Blanks the glyph area.
    void ClearSymbol();

    // The choices; they take effect at the next press and change nothing now.
    SymbolSetKind SelectedSet = SymbolSetKind::Both;
    ShowOrderKind ShowOrder = ShowOrderKind::SymbolFirst;
    // The items new cards are drawn from; every item unless the learner chose.
    ItemFilter Items;
    // The learner's additions; all off leaves the drill exactly the plain one.
    Additions AdditionsOn;

    // Typed answers: a new card's glyph under SymbolFirst waits for the learner's
    // reading. True while the card on screen is such a glyph, with no verdict,
    // whatever order has been chosen since it was drawn.
    bool awaitingAnswer() const;
    // Checks typed (UTF-8) against the card's reading and shows the reading:
    // the card is Complete and graded. Does nothing unless awaitingAnswer().
    CycleStep CheckAnswer(std::string_view typed);
    // Glyph picks: a new card's reading under ReadingFirst waits for the learner
    // to pick its glyph. True while the card on screen is such a reading, drawn
    // with picks on and still on, with no verdict, whatever order has been
    // chosen since it was drawn.
    bool awaitingPick() const;
    // Grades the pick against the card's kana and shows the glyph: the card is
    // Complete and graded, the verdict's typed the picked kana's text. No pick
    // (Enter without one) gives the card up: missed, typed empty. Does nothing
    // unless awaitingPick().
    CycleStep CheckPick(std::optional<Kana> picked);
    // Self-grading: true while both faces of the card on screen are shown and it
    // has no verdict yet (a typed answer grades itself).
    bool canMarkNotKnown() const;
    // Grades the card on screen missed ("не знал"); nothing unless canMarkNotKnown().
    CycleStep MarkNotKnown();
    // The verdict of the card on screen; none until it is graded.
    const std::optional<CardVerdict>& verdict() const { return verdict_; }
    // Whether the card on screen came back as a missed card.
    bool curIsRepeat() const { return CurIsRepeat; }
    const MissedCards& missedCards() const { return missed_; }

    bool symbolShown() const { return SymbolShown; }
    bool pronShown() const { return PronShown; }
    // The current card's item in the item space of its list's set (a yōon's
    // past the seed's: imageOfItem).
    std::uint8_t curIndex() const { return CurIndex; }
    const std::string& curPron() const { return CurPron; }
    // The list of the current card's glyph; none before the first card.
    std::optional<GlyphListName> curList() const { return CurList; }
    // The current card's kana; meaningful from the first card on.
    Kana curKana() const { return CurKana; }

private:
    void PickNext();
    // The next item of the shuffled orders, for the chosen set.
    void PickFromOrders();
    // Whether a card belongs to what is drilled now: the chosen set, and the items
    // new cards are drawn from.
    bool isDrilled(const DrawnCard& card) const;
    void DrawSymbol();
    CardVerdict grade(bool right, bool selfGraded, std::string_view typed);

    DrillDisplay& display_;
    ShuffledOrders& orders_;

    bool SymbolShown = false;
    bool PronShown = false;
    std::uint8_t CurIndex = 0;
    std::string CurPron;
    std::optional<GlyphListName> CurList;
    Kana CurKana;
    // The display order the current card was drawn under.
    ShowOrderKind CurOrder = ShowOrderKind::SymbolFirst;
    // Glyph picks were on when the current card, not a yōon, was drawn.
    bool CurDrawnForPick = false;
    bool CurIsRepeat = false;
    std::optional<CardVerdict> verdict_;
    MissedCards missed_;
};

} // namespace siloma
