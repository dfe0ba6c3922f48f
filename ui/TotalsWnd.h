#pragma once
// "Итоги": what this run has counted (shown, right, missed) and the whole history
// as a picture: both syllabaries as tables of the kana, a group of the table a line,
// each cell shaded the darker the more often its kana was missed, and the most
// missed kana listed first. "Только частые ошибки" closes the window to drill only
// the most missed kana; "Сбросить" clears the history once the learner confirms.

#include "Progress.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace siloma {

class TotalsWnd : public QDialog {
    Q_OBJECT

public:
    // progress must outlive the window; "Сбросить" clears it.
    explicit TotalsWnd(Progress& progress, QWidget* parent = nullptr);

    // Whether the learner closed the window with "Только частые ошибки".
    bool drillMostMissed() const { return drillMostMissed_; }

    // Asks the learner before the history is cleared; the program's question box
    // by default, replaced in tests.
    std::function<bool(QWidget* parent)> confirmReset;

    // The controls, for tests.
    QLabel* tallyLabel() const { return tally_; }
    QTableWidget* table(bool katakana) const { return katakana ? katakana_ : hiragana_; }
    QListWidget* mostMissedList() const { return mostMissed_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* drillButton() const { return drill_; }

    // A cell's shade: white for a kana never missed, a deeper red the nearer its
    // misses come to those of the most missed kana.
    static QColor shadeFor(std::uint32_t missed, std::uint32_t mostMissed);

private:
    void showProgress();
    void resetClicked();

    Progress& progress_;
    bool drillMostMissed_ = false;
    QLabel* tally_ = nullptr;
    QTableWidget* hiragana_ = nullptr;
    QTableWidget* katakana_ = nullptr;
    QListWidget* mostMissed_ = nullptr;
    QPushButton* drill_ = nullptr;
    QPushButton* reset_ = nullptr;
};

} // namespace siloma
