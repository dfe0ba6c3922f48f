#pragma once
// The learner's practice session: the card cycle with the additions around it.
// It owns the cycle, the chosen groups, "only the most missed", the progress and
// the rules of what is kept and written; the main window forwards each of the
// learner's actions to one operation here and draws what that operation returns.
// No Qt: a test drives it press by press against a recording display.

#include "Additions.h"
#include "CardCycle.h"
#include "Clock.h"
#include "GlyphChoice.h"
#include "GroupChoice.h"
#include "HistoryKeeper.h"
#include "Settings.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace siloma {

// Which faces of the card a press drew anew.
struct FacesDrawn {
    bool glyph = false;
    bool reading = false;
    bool operator==(const FacesDrawn&) const = default;
};

// What a press did, for the window to draw and say.
struct PressResult {
    FacesDrawn drawn;
    // The verdict the learner is shown and told: a typed answer's, or "не знал".
    // A card the learner simply went on from is judged right without a word.
    std::optional<CardVerdict> verdict;
    // What the learner must be told of the history now (a log moved aside, one
    // that cannot be written), in Russian; "" when nothing.
    std::string notice;
};

// What the window shows of the drill while an addition is on, beside the card.
struct DrillState {
    bool shown = false; // an addition is on: otherwise nothing of this shows
    // The groups drilled, when not every group is; or "only the most missed".
    std::optional<GroupChoice> groups;
    bool mostMissed = false;
    // The card on screen: whether it came back as a missed card, and its place
    // in the pass (cards of the pass drawn so far, of how many); 0 of 0 before
    // the first card.
    bool repeat = false;
    int placeInPass = 0;
    int passLength = 0;
    // A reading shown with its glyph still to recall: the kana it asks for, when
    // the card is of "Оба" (recallSyllabary: the syllabary is to be named) or its
    // reading is another row's too (Kana::readingIsShared).
    std::optional<Kana> toRecall;
    bool recallSyllabary = false;
    bool operator==(const DrillState&) const = default;
};

class PracticeSession {
public:
    // How many kana "Только частые ошибки" drills, and "Итоги" lists.
    static constexpr std::size_t MostMissedCount = HistoryKeeper::WeakestCount;
    // The settings file, in the current folder, named as the system names it
    // (".\siloma.ini" on Windows, "./siloma.ini" elsewhere).
    static inline const std::string SettingsFileName = files::nameInCurrentFolder("siloma.ini");

    // display, orders and clock must outlive the session. Touches no file.
    PracticeSession(DrillDisplay& display, ShuffledOrders& orders, std::string settingsFile = SettingsFileName,
                    std::string historyFile = history::HistoryDatabase::FileName,
                    std::string oldProgressFile = HistoryKeeper::OldProgressFileName, Clock& clock = systemClock());

    // Reads the settings; nothing is shown. The history is not read until it is
    // first needed.
    void start();
    // The glyph area whitened, the card state cleared (the window's start).
    void clearCard();

    // A press of "Дальше!"; typed is what the reading box holds, the answer
    // while one is awaited.
    PressResult press(std::string_view typed);
    // "Не знал": the card on screen is marked missed, when mayMarkNotKnown().
    PressResult markNotKnown();
    // "Выбирать знак": the glyph at place (0..5) of glyphChoice() picked, while
    // awaitingPick(); nothing otherwise, nor for a place outside the row.
    PressResult pick(int place);
    // The two choices; each takes effect at the next press.
    void chooseSet(SymbolSetKind set);
    void chooseOrder(ShowOrderKind order);
    // The additions the learner turned on or off; written at the end from now on.
    void changeAdditions(const Additions& additions);
    // The groups to drill from the next card on; "only the most missed" ends.
    void chooseGroups(const GroupChoice& groups);
    // "Итоги": the figures of the history, and "Сбросить", which clears it.
    HistorySummary historySummary();
    HistorySummary clearHistory();
    // What the learner must be told of the history after historySummary() or
    // clearHistory() (a press returns its own in PressResult::notice); "" when nothing.
    std::string takeHistoryNotice() { return history_.takeNotice(); }
    // "Только частые ошибки": only the MostMissedCount weakest kana by recent
    // accuracy from the next card on, until groups are chosen again.
    void drillMostMissed();

    // The end. Every judged answer is stored when it is judged: saveProgress stores
    // those still kept in memory (the log was busy), and throws std::runtime_error
    // saying how many could not be stored. saveSettings writes the settings file
    // ([Main], and [Practice] as the learner changed it), and throws
    // std::runtime_error("Unable to write to " + the file ...).
    void saveProgress();
    void saveSettings();

    const CardCycle& cycle() const { return cycle_; }
    // What the window shows of the drill beside the card.
    DrillState drillState() const;
    // While true, the reading box takes the learner's answer.
    bool awaitingAnswer() const { return cycle_.awaitingAnswer(); }
    // While true, the card's reading waits for a pick among glyphChoice().
    bool awaitingPick() const { return cycle_.awaitingPick(); }
    // The six glyphs the card on screen offers, from when it was drawn awaiting
    // a pick until the next card; none otherwise.
    const std::optional<GlyphChoice>& glyphChoice() const { return choice_; }
    // The place the learner picked on the card on screen; none before a pick
    // or when it was given up.
    std::optional<int> pickedPlace() const { return pickedPlace_; }
    // The source that draws the choices and the right one's place: a
    // clock-seeded one of the session's own, made when first needed, unless a
    // test hands one in (it must outlive the session).
    void useChoiceRandom(RandomSource& random) { choiceRandom_ = &random; }
    // Whether "Не знал" may mark the card on screen now.
    bool mayMarkNotKnown() const;
    const Additions& additions() const { return cycle_.AdditionsOn; }
    const GroupChoice& groups() const { return groups_; }
    bool drillingMostMissed() const { return mostMissedOnly_; }
    // This run's counts: cards shown, answers right and missed.
    const Tally& tally() const { return history_.tally(); }

private:
    // What a cycle step did, kept in the history and returned to the window;
    // before is the faces shown before the step.
    PressResult finish(const CycleStep& step, FacesDrawn before);
    // Whether a verdict is the learner's: a typed answer, "Не знал", or going on
    // while self-grading is on. Going on otherwise judges nothing.
    bool judgedByTheLearner(const CardVerdict& verdict) const;

    ShuffledOrders& orders_;
    Clock& clock_;
    CardCycle cycle_;
    std::string settingsFile_;
    HistoryKeeper history_;
    std::int64_t cardShownAt_ = 0; // steady ms: when the card on screen showed its first face
    GroupChoice groups_;
    // The groups are written at the end once they were read from the file or
    // chosen in this run, never otherwise; the additions once changed in this run.
    bool groupsKept_ = false;
    bool additionsChanged_ = false;
    bool selfGradingKept_ = false; // the file held SelfGrading
    bool yoonRowsKept_ = false;    // the file held YoonRows
    bool pickGlyphKept_ = false;   // the file held PickGlyph
    std::optional<GlyphChoice> choice_;
    std::optional<int> pickedPlace_;
    std::unique_ptr<RandomSource> ownRandom_;
    RandomSource* choiceRandom_ = nullptr;
    bool mostMissedOnly_ = false;
};

} // namespace siloma
