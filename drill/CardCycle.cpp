#include "CardCycle.h"

namespace siloma {

Syllabary syllabaryOf(GlyphListName list, int n)
{
    switch (list) {
    case GlyphListName::Hiragana: return Syllabary::Hiragana;
    case GlyphListName::Katakana: return Syllabary::Katakana;
    case GlyphListName::Full: break;
    }
    // The full list holds the katakana after the hiragana.
    return n < RowCount ? Syllabary::Hiragana : Syllabary::Katakana;
}

CardCycle::CardCycle(DrillDisplay& display, ShuffledOrders& orders)
    : display_(display), orders_(orders)
{
}

void CardCycle::NextStep()
{
    switch (ShowOrder) {
    case ShowOrderKind::SymbolFirst:
        if (SymbolShown && !PronShown) {
            display_.SetPronText(CurPron);
            PronShown = true;
        } else {
            display_.SetPronText({});
            PronShown = false;
            PickNext();
            DrawSymbol();
        }
        break;
    case ShowOrderKind::ReadingFirst:
        if (!SymbolShown && PronShown) {
            DrawSymbol();
        } else {
            ClearSymbol();
            PickNext();
            display_.SetPronText(CurPron);
            PronShown = true;
        }
        break;
    case ShowOrderKind::Together:
        PickNext();
        display_.SetPronText(CurPron);
        PronShown = true;
        DrawSymbol();
        break;
    }
}

void CardCycle::PickNext()
{
    // Only Both is factor 2; its items run 0..141 over the full list.
    if (SelectedSet == SymbolSetKind::Both) {
        CurIndex = Items.nextItem(orders_, SymbolSetKind::Both);
        CurList = GlyphListName::Full;
    } else {
        CurIndex = Items.nextItem(orders_, SelectedSet);
        CurList = SelectedSet == SymbolSetKind::Hiragana ? GlyphListName::Hiragana : GlyphListName::Katakana;
    }
    CurPron = readingOf(CurIndex);
}

void CardCycle::DrawSymbol()
{
    ClearSymbol();
    SymbolShown = true;
    display_.DrawListImage(*CurList, CurIndex);
}

void CardCycle::ClearSymbol()
{
    SymbolShown = false;
    display_.FillSymbolArea();
}

} // namespace siloma
