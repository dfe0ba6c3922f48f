#pragma once
// The last days of answers as a bar chart: a bar a day, oldest left, as tall as
// the day's answers against the busiest day's, its right answers green at the
// foot and its misses red above them; under each bar the day of the month, a
// mark where a month begins (the caption names the months: daysCaption). Every
// length is taken from the font, so the dates read whole at any density, and the
// bars are filled on whole
// pixels without smoothing, so their edges stay sharp at fractional scales too.
// A screen reader gets the chart as text: the caption as its name, and each day
// in its description ("5 января: 24 ответа, верно 20"); a bar's tool tip says the
// same. With the focus, the arrows, Home and End choose a day, framed, and each
// day chosen (and the day current as the focus comes) is said at once.

#include "HistorySummary.h"
#include "ScreenReaderNotice.h"

#include <QColor>
#include <QWidget>

#include <vector>

namespace siloma {

class DayChart : public QWidget {
    Q_OBJECT

public:
    explicit DayChart(QWidget* parent = nullptr);

    // The days to show, oldest first.
    void setDays(std::vector<DaySummary> days);
    const std::vector<DaySummary>& days() const { return days_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where day i is drawn, in the widget's coordinates: its bar's whole column
    // (from the top of the tallest bar possible to the base line), and its label.
    QRect barColumn(int i) const;
    QRect labelRect(int i) const;
    // The label under bar i, as drawn.
    QString label(int i) const;
    // The day chosen by the keys: the last (today) when the days are set; -1 without days.
    int current() const { return current_; }
    // What was said last of the chosen day, for tests.
    QString lastSaid() const { return notice_.lastText(); }

    static inline const QColor RightColor{46, 139, 87};
    static inline const QColor MissedColor{205, 55, 55};

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The lengths the layout is made of, from the widget's font.
    struct Metrics {
        int slot = 0;   // one day's width
        int gap = 0;    // the room between two bars
        int scale = 0;  // the width of the scale's figure left of the bars
        int top = 0;    // room above the bars for the scale's figure
        int bars = 0;   // the tallest bar
        int labels = 0; // the labels' height under the base line
    };
    void remeasure();
    std::uint32_t busiest() const;
    void describe();

    void choose(int day);

    std::vector<DaySummary> days_;
    Metrics metrics_;
    int current_ = -1;
    ScreenReaderNotice notice_;
};

} // namespace siloma
