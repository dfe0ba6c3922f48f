#pragma once
// The card cycle: what each press of "Дальше!" shows. It reaches the screen only
// through DrillDisplay, so a test can drive it press by press.

#include "RowChoice.h"
#include "RusSyllables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace siloma {

// The display order; values are the radio items' positions.
enum class ShowOrderKind : std::uint8_t { SymbolFirst = 0, ReadingFirst = 1, Together = 2 };

// The display's three glyph image lists, by name: the display owns the lists and
// maps each name to one of them; the cycle only names the list to draw from.
enum class GlyphListName : std::uint8_t {
    Hiragana, // 71 images, by row
    Katakana, // 71 images, by row
    Full,     // 142 images: the 71 hiragana, then the 71 katakana
};

enum class Syllabary : std::uint8_t { Hiragana, Katakana };

// The syllabary of image n of list (0 <= n < the list's image count).
Syllabary syllabaryOf(GlyphListName list, int n);

// The three operations through which the cycle shows a card.
class DrillDisplay {
public:
    virtual ~DrillDisplay() = default;
    // The reading box shows text (UTF-8); the empty text blanks it.
    virtual void SetPronText(std::string_view text) = 0;
    // The whole glyph area becomes white.
    virtual void FillSymbolArea() = 0;
    // Image n of list is drawn through its mask at (0, 0) of the glyph area.
    virtual void DrawListImage(GlyphListName list, int n) = 0;
};

// The state of the card on screen and the two choices, with the steps that move it.
class CardCycle {
public:
    // display and orders must outlive the cycle. Starts Blank with no card,
    // Both and SymbolFirst chosen; nothing is shown until ClearSymbol or NextStep.
    CardCycle(DrillDisplay& display, ShuffledOrders& orders);

    // One press of "Дальше!": reveals the hidden face or draws a new card.
    void NextStep();
    // Blanks the glyph area.
    void ClearSymbol();

    // The choices; they take effect at the next press and change nothing now.
    SymbolSetKind SelectedSet = SymbolSetKind::Both;
    ShowOrderKind ShowOrder = ShowOrderKind::SymbolFirst;
    // The items new cards are drawn from; every item unless the learner chose.
    ItemFilter Items;

    bool symbolShown() const { return SymbolShown; }
    bool pronShown() const { return PronShown; }
    std::uint8_t curIndex() const { return CurIndex; }
    const std::string& curPron() const { return CurPron; }
    // The list of the current card's glyph; none before the first card.
    std::optional<GlyphListName> curList() const { return CurList; }

private:
    void PickNext();
    void DrawSymbol();

    DrillDisplay& display_;
    ShuffledOrders& orders_;

    bool SymbolShown = false;
    bool PronShown = false;
    std::uint8_t CurIndex = 0;
    std::string CurPron;
    std::optional<GlyphListName> CurList;
};

} // namespace siloma
