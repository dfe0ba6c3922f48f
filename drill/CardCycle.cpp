/*
 * Takes a card from its first face to its second and on to the next card. NextStep settles the
 * verdict of the card being left, then reveals the hidden face or has PickNext choose a card, from
 * the missed ones that are due or else from the shuffled orders. SymbolShown, PronShown and
 * verdict_ say where the card stands; awaitingAnswer and canMarkNotKnown test them so that a card
 * is graded at most once.
 */
#include "CardCycle.h"

#include "Answer.h"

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
    // The empty answer grades the card and shows its reading, so this press draws nothing; the
    // next one finds a verdict and goes on to a new card.
    if (awaitingAnswer()) {
        CheckAnswer({});
        return;
    }
    // Both faces shown: whatever the order, this press draws a new card.
    if (canMarkNotKnown())
        grade(true, true, {});
    switch (ShowOrder) {
    case ShowOrderKind::SymbolFirst:
        // Only this half-shown state leads to a reveal; a card left half shown by another order is
        // replaced by a new one.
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
    verdict_.reset();
    // takeDue must run before cardDrawn, which counts this card off the waits and notes whether it
    // was a repeat. With missedAgain off no repeat is taken, but the waits still run down.
    const std::optional<DrawnCard> repeat = Practice.missedAgain ? missed_.takeDue() : std::nullopt;
    if (repeat) {
        CurIndex = repeat->item;
        CurList = repeat->list;
    } else {
        PickFromOrders();
    }
    CurIsRepeat = repeat.has_value();
    missed_.cardDrawn(CurIsRepeat);
    CurPron = readingOf(CurIndex);
    for (VerdictListener* listener : listeners_)
        listener->onShown(CurIndex, *CurList);
}

void CardCycle::PickFromOrders()
{
    // Only Both is factor 2; its items run 0..141 over the full list.
    CurIndex = Items.nextItem(orders_, SelectedSet);
    switch (SelectedSet) {
    case SymbolSetKind::Hiragana: CurList = GlyphListName::Hiragana; break;
    case SymbolSetKind::Katakana: CurList = GlyphListName::Katakana; break;
    case SymbolSetKind::Both: CurList = GlyphListName::Full; break;
    }
}

void CardCycle::DrawSymbol()
{
    // The image is drawn through a mask, so the old glyph could show around it without this.
    // ClearSymbol also resets SymbolShown, hence the flag is set after it.
    ClearSymbol();
    SymbolShown = true;
    display_.DrawListImage(*CurList, CurIndex);
}

void CardCycle::addVerdictListener(VerdictListener& listener)
{
    listeners_.push_back(&listener);
}

bool CardCycle::awaitingAnswer() const
{
    return Practice.typedAnswers && ShowOrder == ShowOrderKind::SymbolFirst && SymbolShown && !PronShown
        && !verdict_;
}

void CardCycle::CheckAnswer(std::string_view typed)
{
    if (!awaitingAnswer())
        return;
    display_.SetPronText(CurPron);
    PronShown = true;
    grade(isRightAnswer(typed, CurPron), false, typed);
}

bool CardCycle::canMarkNotKnown() const
{
    return SymbolShown && PronShown && CurList && !verdict_;
}

void CardCycle::MarkNotKnown()
{
    if (canMarkNotKnown())
        grade(false, true, {});
}

void CardCycle::grade(bool right, bool selfGraded, std::string_view typed)
{
    // The set comes from the card's own list, not from SelectedSet, which may have changed since
    // the card was drawn.
    const SymbolSetKind set = *CurList == GlyphListName::Full ? SymbolSetKind::Both
                              : *CurList == GlyphListName::Hiragana ? SymbolSetKind::Hiragana
                                                                    : SymbolSetKind::Katakana;
    verdict_ = CardVerdict{CurIndex, set, right, selfGraded, std::string(typed)};
    if (Practice.missedAgain) {
        const DrawnCard card{CurIndex, *CurList};
        if (right)
            missed_.answeredRight(card);
        else
            missed_.missed(card);
    }
    for (VerdictListener* listener : listeners_)
        listener->onVerdict(*verdict_);
}

void CardCycle::ClearSymbol()
{
    SymbolShown = false;
    display_.FillSymbolArea();
}

} // namespace siloma
