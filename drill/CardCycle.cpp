#include "CardCycle.h"

#include "Answer.h"

#include <stdexcept>

namespace siloma {

namespace {

// The set whose item space a list's images follow: the full list is Both's.
SymbolSetKind setOfList(GlyphListName list)
{
    switch (list) {
    case GlyphListName::Hiragana: return SymbolSetKind::Hiragana;
    case GlyphListName::Katakana: return SymbolSetKind::Katakana;
    case GlyphListName::Full: break;
    }
    return SymbolSetKind::Both;
}

} // namespace

Kana kanaOfImage(GlyphListName list, int n)
{
    if (n < 0 || n >= passLength(setOfList(list)))
        throw std::out_of_range("kanaOfImage: no such image");
    return Kana::ofItem(setOfList(list), static_cast<std::uint8_t>(n));
}

CardCycle::CardCycle(DrillDisplay& display, ShuffledOrders& orders) : display_(display), orders_(orders) {}

CycleStep CardCycle::NextStep()
{
    if (awaitingAnswer())
        return CheckAnswer({});
    if (awaitingPick())
        return CheckPick(std::nullopt);
    CycleStep step;
    // Both faces shown: whatever the order, this press draws a new card.
    if (canMarkNotKnown())
        step.verdict = grade(true, true, {});
    switch (ShowOrder) {
    case ShowOrderKind::SymbolFirst:
        if (SymbolShown && !PronShown) {
            display_.SetPronText(CurPron);
            PronShown = true;
        } else {
            display_.SetPronText({});
            PronShown = false;
            PickNext();
            step.newCard = true;
            DrawSymbol();
        }
        break;
    case ShowOrderKind::ReadingFirst:
        if (!SymbolShown && PronShown) {
            DrawSymbol();
        } else {
            ClearSymbol();
            PickNext();
            step.newCard = true;
            display_.SetPronText(CurPron);
            PronShown = true;
        }
        break;
    case ShowOrderKind::Together:
        PickNext();
        step.newCard = true;
        display_.SetPronText(CurPron);
        PronShown = true;
        DrawSymbol();
        break;
    }
    return step;
}

void CardCycle::PickNext()
{
    verdict_.reset();
    CurOrder = ShowOrder;
    CurDrawnForPick = AdditionsOn.pickGlyph;
    const std::optional<DrawnCard> repeat = AdditionsOn.missedAgain ? missed_.takeDue([this](const DrawnCard& card) {
        return isDrilled(card);
    })
                                                                    : std::nullopt;
    if (repeat) {
        CurIndex = repeat->item;
        CurList = repeat->list;
    } else {
        PickFromOrders();
    }
    CurIsRepeat = repeat.has_value();
    missed_.cardDrawn(CurIsRepeat);
    CurKana = kanaOfImage(*CurList, CurIndex);
    CurPron = CurKana.reading();
}

bool CardCycle::isDrilled(const DrawnCard& card) const
{
    const Kana kana = kanaOfImage(card.list, card.item);
    const bool inSet = SelectedSet == SymbolSetKind::Both
                       || (SelectedSet == SymbolSetKind::Katakana) == (kana.syllabary == Syllabary::Katakana);
    // A filter that admits nothing of the set drills the whole set (ItemFilter::nextItem).
    return inSet
           && (!Items.admitsAny(SelectedSet)
               || Items.admits(SymbolSetKind::Both, static_cast<std::uint8_t>(kana.bothItem())));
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
    ClearSymbol();
    SymbolShown = true;
    display_.DrawListImage(*CurList, CurIndex);
}

bool CardCycle::awaitingAnswer() const
{
    // The order the card was drawn under, not the one chosen since: a choice
    // clicked while the learner types takes effect at the next card.
    return AdditionsOn.typedAnswers && CurOrder == ShowOrderKind::SymbolFirst && SymbolShown && !PronShown && !verdict_;
}

CycleStep CardCycle::CheckAnswer(std::string_view typed)
{
    if (!awaitingAnswer())
        return {};
    display_.SetPronText(CurPron);
    PronShown = true;
    const AnswerJudgement judged = judgeAnswer(typed, CurKana);
    grade(judged.right, false, typed);
    verdict_->programSpelling = judged.programSpelling;
    return {verdict_, false};
}

bool CardCycle::awaitingPick() const
{
    // Only a card drawn under ReadingFirst shows its reading without its glyph;
    // one drawn before picks were turned on was never offered a choice.
    return AdditionsOn.pickGlyph && CurDrawnForPick && PronShown && !SymbolShown && CurList && !verdict_;
}

CycleStep CardCycle::CheckPick(std::optional<Kana> picked)
{
    if (!awaitingPick())
        return {};
    DrawSymbol();
    grade(picked == CurKana, false, picked ? picked->text() : std::string());
    return {verdict_, false};
}

bool CardCycle::canMarkNotKnown() const
{
    return SymbolShown && PronShown && CurList && !verdict_;
}

CycleStep CardCycle::MarkNotKnown()
{
    if (!canMarkNotKnown())
        return {};
    return {grade(false, true, {}), false};
}

CardVerdict CardCycle::grade(bool right, bool selfGraded, std::string_view typed)
{
    verdict_ = CardVerdict{CurKana, right, selfGraded, std::string(typed)};
    if (AdditionsOn.missedAgain) {
        const DrawnCard card{CurIndex, *CurList};
        if (right)
            missed_.answeredRight(card);
        else
            missed_.missed(card);
    }
    return *verdict_;
}

void CardCycle::ClearSymbol()
{
    SymbolShown = false;
    display_.FillSymbolArea();
}

} // namespace siloma
