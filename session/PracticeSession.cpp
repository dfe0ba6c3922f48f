/*
 * Turns each press into one step of the card cycle and reports to the window what that step
 * changed. press(), markNotKnown() and pick() note the faces on screen before stepping, and all
 * end in finish(), which records the verdict, prepares the glyph choice for a new card and builds
 * the result. Settings are read by start() and written by saveSettings(), with flags remembering
 * which parts the file held or the learner changed. The item filter follows either the chosen
 * groups or the weakest kana, whichever was set last.
 */
#include "PracticeSession.h"

#include <utility>

namespace siloma {

PracticeSession::PracticeSession(DrillDisplay& display, ShuffledOrders& orders, std::string settingsFile,
                                 std::string historyFile, std::string oldProgressFile, Clock& clock)
    : orders_(orders),
      clock_(clock),
      cycle_(display, orders),
      settingsFile_(std::move(settingsFile)),
      history_(clock, std::move(historyFile), std::move(oldProgressFile))
{
}

void PracticeSession::start()
{
    const StoredSettings stored = readSettings(settingsFile_);
    cycle_.SelectedSet = stored.selectedSet;
    cycle_.ShowOrder = stored.showOrder;
    cycle_.AdditionsOn = stored.additions;
    selfGradingKept_ = stored.selfGradingKept;
    pickGlyphKept_ = stored.pickGlyphKept;
    // Noted before the next line puts a default in place of an absent choice, so that
    // saveSettings() can still tell the two apart.
    groupsKept_ = stored.groups.has_value();
    groups_ = stored.groups.value_or(GroupChoice());
    yoonRowsKept_ = stored.yoonRowsKept;
    cycle_.Items = ItemFilter::ofGroups(groups_);
}

void PracticeSession::clearCard()
{
    cycle_.ClearSymbol();
}

PressResult PracticeSession::press(std::string_view typed)
{
    const FacesDrawn before{cycle_.symbolShown(), cycle_.pronShown()};
    // typed is used only while an answer is awaited; otherwise it is ignored and the cycle simply
    // goes on.
    return finish(cycle_.awaitingAnswer() ? cycle_.CheckAnswer(typed) : cycle_.NextStep(), before);
}

PressResult PracticeSession::markNotKnown()
{
    const FacesDrawn before{cycle_.symbolShown(), cycle_.pronShown()};
    if (!mayMarkNotKnown())
        return {};
    return finish(cycle_.MarkNotKnown(), before);
}

PressResult PracticeSession::pick(int place)
{
    const FacesDrawn before{cycle_.symbolShown(), cycle_.pronShown()};
    // A refused pick returns an empty result without stepping the cycle, and these tests also keep
    // the index into choice_->kana within its bounds.
    if (!cycle_.awaitingPick() || !choice_ || place < 0 || place >= ChoiceCount)
        return {};
    pickedPlace_ = place;
    return finish(cycle_.CheckPick(choice_->kana[static_cast<std::size_t>(place)]), before);
}

PressResult PracticeSession::finish(const CycleStep& step, FacesDrawn before)
{
    // The verdict belongs to the card before any new one.
    const std::int64_t now = clock_.steadyMs();
    // Must come before cardShownAt_ is moved on: a card shown at 1000 and answered at 3500 is
    // stored with 2500 ms, not 0.
    if (step.verdict && judgedByTheLearner(*step.verdict))
        history_.recordAnswer(*step.verdict, now - cardShownAt_);
    if (step.newCard) {
        history_.recordShown();
        cardShownAt_ = now;
        choice_.reset();
        pickedPlace_.reset();
        if (cycle_.awaitingPick()) {
            // The session's own source is made at most once, and only when useChoiceRandom() has
            // handed in none.
            if (choiceRandom_ == nullptr) {
                ownRandom_ = makeClockSeededRandom();
                choiceRandom_ = ownRandom_.get();
            }
            const Kana asked = cycle_.curKana();
            choice_ = chooseGlyphs(asked, cycle_.SelectedSet, cycle_.Items, history_.confusionsOf(asked),
                                   *choiceRandom_);
        }
    }
    PressResult result;
    // A face is drawn anew when it shows now and did not before, or shows a new card.
    result.drawn.glyph = cycle_.symbolShown() && (step.newCard || !before.glyph);
    // When a reading joins a glyph already on screen, before is {true, false}, so only the reading
    // is reported as drawn.
    result.drawn.reading = cycle_.pronShown() && (step.newCard || !before.reading);
    // A right self-graded verdict is held back from the window even when self-grading had it
    // recorded above.
    if (step.verdict && !(step.verdict->selfGraded && step.verdict->right))
        result.verdict = step.verdict;
    result.notice = history_.takeNotice();
    return result;
}

bool PracticeSession::judgedByTheLearner(const CardVerdict& verdict) const
{
    // False in one case only: a right, self-graded verdict while self-grading is off.
    return !verdict.selfGraded || !verdict.right || cycle_.AdditionsOn.selfGrading;
}

DrillState PracticeSession::drillState() const
{
    DrillState state;
    state.shown = cycle_.AdditionsOn.anyOn();
    if (!state.shown)
        return state;
    state.mostMissed = mostMissedOnly_;
    if (!mostMissedOnly_ && !groups_.all())
        state.groups = groups_;
    if (!cycle_.curList())
        return state; // no card yet
    state.repeat = cycle_.curIsRepeat();
    // The pass is the set's order with the items the filter passes over left out
    // (all of them kept when it admits none of the set, as the draw does).
    const SymbolSetKind set = cycle_.SelectedSet;
    const IntList& order = set == SymbolSetKind::Both ? orders_.BothOrder() : orders_.SingleOrder();
    const bool filtered = cycle_.Items.filters(set);
    // With five items in the order, those at positions 1 and 3 filtered out and OrderPos() at 4,
    // passLength becomes 3 and placeInPass 2.
    for (int i = 0; i < order.count(); ++i) {
        const auto item = static_cast<std::uint8_t>(order.at(i).Value);
        if (filtered && !cycle_.Items.admits(set, item))
            continue;
        ++state.passLength;
        if (i < orders_.OrderPos())
            ++state.placeInPass;
    }
    const Kana kana = cycle_.curKana();
    const bool ofBoth = setOfList(*cycle_.curList()) == SymbolSetKind::Both;
    // Holds only while the reading stands alone; once the glyph shows too, there is nothing left
    // to recall.
    if (cycle_.pronShown() && !cycle_.symbolShown() && (ofBoth || kana.readingIsShared())) {
        state.toRecall = kana;
        state.recallSyllabary = ofBoth;
    }
    return state;
}

bool PracticeSession::mayMarkNotKnown() const
{
    return cycle_.AdditionsOn.anyOn() && cycle_.canMarkNotKnown();
}

void PracticeSession::chooseSet(SymbolSetKind set)
{
    cycle_.SelectedSet = set;
}

void PracticeSession::chooseOrder(ShowOrderKind order)
{
    cycle_.ShowOrder = order;
}

void PracticeSession::changeAdditions(const Additions& additions)
{
    cycle_.AdditionsOn = additions;
    additionsChanged_ = true;
}

void PracticeSession::chooseGroups(const GroupChoice& groups)
{
    groups_ = groups;
    groupsKept_ = true;
    // Cleared together with replacing the filter, so that drillState() reports the groups again.
    mostMissedOnly_ = false;
    cycle_.Items = ItemFilter::ofGroups(groups_);
}

HistorySummary PracticeSession::historySummary()
{
    return history_.summary();
}

HistorySummary PracticeSession::clearHistory()
{
    return history_.clear();
}

void PracticeSession::drillMostMissed()
{
    mostMissedOnly_ = true;
    std::vector<int> items;
    // The weakest kana are taken once, here: later answers do not alter the filter until this is
    // called again. groups_ stays as it was, so saveSettings() still writes the learner's groups
    // and not this list.
    for (const Kana& kana : history_.summary().weakest)
        items.push_back(kana.bothItem());
    cycle_.Items = ItemFilter::ofItems(items);
}

void PracticeSession::saveSettings()
{
    StoredSettings settings{cycle_.SelectedSet, cycle_.ShowOrder, cycle_.AdditionsOn,
                            selfGradingKept_,   groups_,          yoonRowsKept_};
    settings.pickGlyphKept = pickGlyphKept_;
    writeSettings(settingsFile_, settings, {additionsChanged_, groupsKept_});
}

void PracticeSession::saveProgress()
{
    history_.storePending();
}

} // namespace siloma
