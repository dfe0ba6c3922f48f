#pragma once
// The card cycle: what each press of "Дальше!" shows. It reaches the screen only
// through DrillDisplay, so a test can drive it press by press.

#include "RusSyllables.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace siloma {

// The display order; values are the radio items' positions.
enum class ShowOrderKind : std::uint8_t { SymbolFirst = 0, ReadingFirst = 1, Together = 2 };

// An image list as the cycle sees it: a token that the display handed in and
// gets back in DrawListImage. The cycle never looks behind it.
using ImageListRef = const void*;

// The three operations through which the cycle shows a card.
class DrillDisplay {
public:
    virtual ~DrillDisplay() = default;
    // The reading box shows text (UTF-8); the empty text blanks it.
    virtual void SetPronText(std::string_view text) = 0;
    // The whole glyph area becomes white.
    virtual void FillSymbolArea() = 0;
    // Image n of list is drawn through its mask at (0, 0) of the glyph area.
    virtual void DrawListImage(ImageListRef list, int n) = 0;
};

// The three glyph image lists of the display, by role.
struct GlyphLists {
    ImageListRef hiragana = nullptr; // 71 images
    ImageListRef katakana = nullptr; // 71 images
    ImageListRef full = nullptr;     // 142 images: hiragana, then katakana
};

// The state of the card on screen and the two choices, with the steps that move it.
class CardCycle {
public:
    // display and orders must outlive the cycle. Starts Blank with no card,
    // Both and SymbolFirst chosen; nothing is shown until ClearSymbol or NextStep.
    CardCycle(DrillDisplay& display, ShuffledOrders& orders, GlyphLists lists);

    // One press of "Дальше!": reveals the hidden face or draws a new card.
    void NextStep();
    // Blanks the glyph area.
    void ClearSymbol();

    // The choices; they take effect at the next press and change nothing now.
    SymbolSetKind SelectedSet = SymbolSetKind::Both;
    ShowOrderKind ShowOrder = ShowOrderKind::SymbolFirst;

    bool symbolShown() const { return SymbolShown; }
    bool pronShown() const { return PronShown; }
    std::uint8_t curIndex() const { return CurIndex; }
    const std::string& curPron() const { return CurPron; }
    ImageListRef curList() const { return CurList; }

private:
    void PickNext();
    void DrawSymbol();

    DrillDisplay& display_;
    ShuffledOrders& orders_;
    GlyphLists lists_;

    bool SymbolShown = false;
    bool PronShown = false;
    std::uint8_t CurIndex = 0;
    std::string CurPron;
    ImageListRef CurList = nullptr;
};

} // namespace siloma
