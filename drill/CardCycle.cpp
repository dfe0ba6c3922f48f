/*
 * Runs the cards of the drill: each press of NextStep settles or uncovers the card on screen, or
 * draws another. PickNext chooses the card, from the missed ones that are due or from the shuffled
 * orders, and the flags SymbolShown and PronShown together with verdict_ decide which calls may
 * act on it next. Typed answers, picks and self-grading all end in grade, which keeps the card's
 * verdict and tells missed_ of it. The free functions translate between a set's items and the
 * images of the glyph lists.
 */
#include "CardCycle.h"

#include "Answer.h"

#include <stdexcept>

namespace siloma {

namespace {

bool isYoonList(GlyphListName list)
{
    return list == GlyphListName::YoonHiragana || list == GlyphListName::YoonKatakana
           || list == GlyphListName::YoonFull;
}

} // namespace

SymbolSetKind setOfList(GlyphListName list)
{
    switch (list) {
    case GlyphListName::Hiragana:
    case GlyphListName::YoonHiragana: return SymbolSetKind::Hiragana;
    case GlyphListName::Katakana:
    case GlyphListName::YoonKatakana: return SymbolSetKind::Katakana;
    case GlyphListName::Full:
    case GlyphListName::YoonFull: break;
    }
    return SymbolSetKind::Both;
}

Kana kanaOfImage(GlyphListName list, int n)
{
    const SymbolSetKind set = setOfList(list);
    const int images = isYoonList(list) ? factorOf(set) * YoonCount : passLength(set);
    if (n < 0 || n >= images)
        throw std::out_of_range("kanaOfImage: no such image");
    // A set's yōon items follow its plain ones, so image 8 of YoonFull is item 142 + 8 = 150 of
    // Both.
    return Kana::ofAnyItem(set, static_cast<std::uint8_t>(isYoonList(list) ? passLength(set) + n : n));
}

// The reverse of kanaOfImage: item 150 of Both gives image 150 - 142 = 8 of YoonFull, while item
// 141 is still in Full.
ListImage imageOfItem(SymbolSetKind set, std::uint8_t item)
{
    if (item >= itemSpace(set))
        throw std::out_of_range("imageOfItem: no such item");
    const bool yoon = item >= passLength(set);
    switch (set) {
    case SymbolSetKind::Hiragana:
        return yoon ? ListImage{GlyphListName::YoonHiragana, item - RowCount}
                    : ListImage{GlyphListName::Hiragana, item};
    case SymbolSetKind::Katakana:
        return yoon ? ListImage{GlyphListName::YoonKatakana, item - RowCount}
                    : ListImage{GlyphListName::Katakana, item};
    case SymbolSetKind::Both: break;
    }
    return yoon ? ListImage{GlyphListName::YoonFull, item - BothItemCount} : ListImage{GlyphListName::Full, item};
}

CardCycle::CardCycle(DrillDisplay& display, ShuffledOrders& orders) : display_(display), orders_(orders) {}

CycleStep CardCycle::NextStep()
{
    // Going on without typing is judged as an empty answer. This press only uncovers the reading;
    // the next one draws a card.
    if (awaitingAnswer())
        return CheckAnswer({});
    if (awaitingPick())
        return CheckPick(std::nullopt);
    // The old card has to be graded before PickNext, which clears verdict_ and replaces the card.
    CycleStep step;
    // Both faces shown: whatever the order, this press draws a new card.
    if (canMarkNotKnown())
        step.verdict = grade(true, true, {});
    switch (ShowOrder) {
    case ShowOrderKind::SymbolFirst:
        // Only a glyph standing alone gets its reading here. Every other state, such as both faces
        // shown or an order changed midway, starts a new card.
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
    // A missed card may come from an earlier choice of set or filter, so isDrilled keeps out those
    // no longer drilled.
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
    // The item is numbered within its list's own set, which for a repeat may differ from
    // SelectedSet.
    CurKana = Kana::ofAnyItem(setOfList(*CurList), CurIndex);
    CurPron = CurKana.reading();
    // The choices are the seed's glyphs, one kana each: a yōon card is recalled
    // as its plain drill recalls it.
    if (CurKana.isYoon())
        CurDrawnForPick = false;
}

bool CardCycle::isDrilled(const DrawnCard& card) const
{
    // The kana is looked up in Both's numbering, so a card drawn from one syllabary and the same
    // card drawn from Both meet the filter alike.
    const Kana kana = Kana::ofAnyItem(setOfList(card.list), card.item);
    const bool inSet = SelectedSet == SymbolSetKind::Both
                       || (SelectedSet == SymbolSetKind::Katakana) == (kana.syllabary == Syllabary::Katakana);
    // A filter that admits nothing of the set drills the whole set (ItemFilter::nextItem).
    return inSet
           && (!Items.admitsAny(SelectedSet)
               || Items.admits(SymbolSetKind::Both, static_cast<std::uint8_t>(kana.bothItem())));
}

void CardCycle::PickFromOrders()
{
    // Only Both is factor 2; its items run 0..141 over the full list, and its
    // yōon items 142..207 over the yōon's.
    CurIndex = Items.nextItem(orders_, SelectedSet);
    CurList = imageOfItem(SelectedSet, CurIndex).list;
}

void CardCycle::DrawSymbol()
{
    ClearSymbol();
    SymbolShown = true;
    display_.DrawListImage(*CurList, imageOfItem(setOfList(*CurList), CurIndex).image);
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
    // grade knows nothing of spellings, so this is added afterwards, and the step returns verdict_
    // rather than grade's earlier copy.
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
    // An empty pick equals no kana, so giving up counts as a miss.
    grade(picked == CurKana, false, picked ? picked->text() : std::string());
    return {verdict_, false};
}

bool CardCycle::canMarkNotKnown() const
{
    // An existing verdict blocks a second one, so a card marked missed is not graded right by the
    // next press.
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
        // Needs a drawn card, as CurList is dereferenced. Item and list together identify it,
        // since the same item number occurs in several lists.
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
