#pragma once
// "Итоги": this run's figures, the answers of the last days as a bar chart, both
// syllabaries as tables of the kana, a group of the table a line (and, once a
// yōon has answers, each syllabary's yōon as a table of its own), each cell
// shaded by the kana's recent accuracy (its last answers, not all time) and
// telling its figures and typical answer time in its tool tip and to screen
// readers, and the weakest kana listed, weakest first, with the day of each one's
// last miss. "Только частые ошибки" closes the window to drill the weakest kana;
// "Сбросить" clears the history once the learner confirms. When this run's
// answers are not kept, the window says why.
//
// The window shows a HistorySummary and decides nothing: what it shows is worked
// out before, and clearing is the caller's.

#include "HistorySummary.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTableWidget;

namespace siloma {

class DayChart;
class KanaTable;

class TotalsWnd : public QDialog {
    Q_OBJECT

public:
    // Clears the history and returns what is left to show; may throw, which the
    // error box reports while the window keeps showing the history as it was.
    using ClearHistory = std::function<HistorySummary()>;

    // Without clearHistory, "Сбросить" is never enabled.
    explicit TotalsWnd(HistorySummary summary, ClearHistory clearHistory = {}, QWidget* parent = nullptr);

    // Whether the learner closed the window with "Только частые ошибки".
    bool drillMostMissed() const { return drillMostMissed_; }

    // Asks the learner before the history is cleared; the program's question box
    // by default, replaced in tests.
    std::function<bool(QWidget* parent)> confirmReset;

    // What the window shows now.
    const HistorySummary& summary() const { return summary_; }

    // The controls, for tests.
    QLabel* tallyLabel() const { return tally_; }
    QLabel* daysLabel() const { return daysLabel_; }
    DayChart* dayChart() const { return chart_; }
    QTableWidget* table(bool katakana) const;
    KanaTable* kanaTable(bool katakana) const { return katakana ? katakana_ : hiragana_; }
    // A syllabary's yōon, shown only while some yōon has answers.
    KanaTable* yoonTable(bool katakana) const { return katakana ? katakanaYoon_ : hiraganaYoon_; }
    QListWidget* mostMissedList() const { return weakest_; }
    QLabel* notKeptLabel() const { return notKept_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* drillButton() const { return drill_; }
    // The scroll area the figures are in on a screen too small for them; null
    // where they fit.
    QScrollArea* scrollArea() const { return scrollArea_; }

    // A cell's shade by the kana's recent answers: white for none, a pale green
    // for all right, and from a light rose for a few misses to a deep red for
    // all missed.
    static QColor shadeFor(std::uint32_t recentRight, std::uint32_t recentAnswers);

private:
    void showSummary(HistorySummary summary);
    void ResetClick(QObject* sender);
    void fitWeakestList();
    // Puts the figures in a scroll area when the window would not fit the screen.
    void fitToScreen();

    HistorySummary summary_;
    ClearHistory clearHistory_;
    bool drillMostMissed_ = false;
    QLabel* tally_ = nullptr;
    QLabel* daysLabel_ = nullptr;
    DayChart* chart_ = nullptr;
    KanaTable* hiragana_ = nullptr;
    KanaTable* katakana_ = nullptr;
    QWidget* yoonBox_ = nullptr;
    KanaTable* hiraganaYoon_ = nullptr;
    KanaTable* katakanaYoon_ = nullptr;
    QListWidget* weakest_ = nullptr;
    QLabel* notKept_ = nullptr;
    QPushButton* drill_ = nullptr;
    QPushButton* reset_ = nullptr;
    QWidget* content_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
};

} // namespace siloma
