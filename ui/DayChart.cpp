/*
 * Draws a bar for each day and offers the same days as tool tips, spoken text and an accessible
 * description. setDays renews the chosen day, the cached lengths and the description together;
 * painting, hit testing and the size hint then read those same lengths. The lengths depend on the
 * font and on the busiest day, so a change of either has to go through remeasure before the chart
 * is laid out or painted. Keys and incoming focus meet in choose, which checks the index, speaks
 * the day and repaints.
 */
#include "DayChart.h"

#include "TotalsText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <algorithm>

namespace siloma {

namespace {

// The widest a label of any day can be, in a font: what each slot is measured
// by, so that no date is cut, whatever the days shown.
int widestLabel(const QFontMetrics& fm)
{
    int widest = 0;
    // January has 31 days, so every number a label can carry is measured with a valid date.
    for (int day = 1; day <= 31; ++day)
        widest = std::max(widest, fm.horizontalAdvance(dayLabel(DaySummary{2000, 1, day, 0, 0})));
    return widest;
}

} // namespace

DayChart::DayChart(QWidget* parent) : QWidget(parent)
{
    // A stop of the Tab order, so that a screen reader reaches the days.
    setFocusPolicy(Qt::TabFocus);
    // The height is fixed to the size hint, since the bars are a set number of font heights and do
    // not stretch.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    remeasure();
    describe();
}

void DayChart::setDays(std::vector<DaySummary> days)
{
    days_ = std::move(days);
    // Without days this gives -1, which choose and the focus frame both treat as no day.
    current_ = static_cast<int>(days_.size()) - 1;
    // Needs the new days in place, because the scale's width comes from their largest count.
    remeasure();
    describe();
    updateGeometry();
    update();
}

std::uint32_t DayChart::busiest() const
{
    std::uint32_t most = 0;
    for (const DaySummary& day : days_)
        most = std::max(most, day.answers);
    return most;
}

void DayChart::remeasure()
{
    const QFontMetrics fm(font());
    Metrics& m = metrics_;
    m.gap = std::max(2, fm.averageCharWidth() / 2);
    m.slot = widestLabel(fm) + 2 * m.gap;
    m.scale = fm.horizontalAdvance(QString::number(busiest())) + 2 * m.gap;
    // Half a line is enough, as the scale's figure is centred on the top of the tallest bar.
    m.top = fm.height() / 2 + 1;
    m.bars = 5 * fm.height();
    m.labels = fm.height() + m.gap;
}

QSize DayChart::sizeHint() const
{
    const Metrics& m = metrics_;
    // An empty chart still keeps the room of one day.
    const int count = std::max<int>(1, static_cast<int>(days_.size()));
    return {m.scale + count * m.slot + m.gap, m.top + m.bars + m.labels};
}

QSize DayChart::minimumSizeHint() const
{
    return sizeHint();
}

QRect DayChart::barColumn(int i) const
{
    const Metrics& m = metrics_;
    // The gap lies at the left of each slot. With scale 20, slot 28 and gap 4, day 2 starts at 20
    // + 56 + 4 = 80 and is 24 wide, ending where the next slot begins at 104.
    return {m.scale + i * m.slot + m.gap, m.top, m.slot - m.gap, m.bars};
}

QRect DayChart::labelRect(int i) const
{
    const Metrics& m = metrics_;
    return {m.scale + i * m.slot, m.top + m.bars + m.gap / 2, m.slot, m.labels - m.gap / 2};
}

QString DayChart::label(int i) const
{
    return dayLabel(days_.at(static_cast<std::size_t>(i)));
}

void DayChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Whole pixels, no smoothing: sharp bars at every scale.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Metrics& m = metrics_;
    const std::uint32_t most = busiest();
    const QColor text = palette().color(QPalette::WindowText);
    const int base = m.top + m.bars;
    for (int i = 0; i < static_cast<int>(days_.size()); ++i) {
        const DaySummary& day = days_[static_cast<std::size_t>(i)];
        const QRect column = barColumn(i);
        if (most > 0 && day.answers > 0) {
            // Rounds to the nearest pixel, in 64 bits so that the product cannot overflow. With
            // bars 80 and most 24, a day of 5 answers gets (400 + 12) / 24 = 17 pixels; its 3
            // right ones get 10, which leaves 7 for the misses.
            const auto heightOf = [&](std::uint32_t count) {
                return static_cast<int>(
                    (static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(m.bars) + most / 2) / most);
            };
            // A day with answers shows at least a line, however busy the busiest.
            const int whole = std::max(1, heightOf(day.answers));
            // Capped twice, so the green part never outgrows the bar and the red height never
            // turns negative.
            const int right = std::min(whole, heightOf(std::min(day.right, day.answers)));
            painter.fillRect(QRect(column.left(), base - whole, column.width(), whole - right), MissedColor);
            painter.fillRect(QRect(column.left(), base - right, column.width(), right), RightColor);
        }
        painter.setPen(text);
        painter.drawText(labelRect(i), Qt::AlignHCenter | Qt::AlignTop, label(i));
        // Where a month begins, a mark down from the base line before its first day.
        if (i > 0 && day.month != days_[static_cast<std::size_t>(i - 1)].month)
            painter.drawLine(column.left() - m.gap / 2 - 1, base, column.left() - m.gap / 2 - 1, base + m.labels);
    }
    if (hasFocus() && current_ >= 0) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = barColumn(current_).united(labelRect(current_));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
    // Set again because the loop sets no pen when there are no days, and the style may have
    // changed it while drawing the frame.
    painter.setPen(text);
    painter.drawLine(m.scale, base, m.scale + static_cast<int>(days_.size()) * m.slot, base);
    // The scale: the busiest day's count at the height of its bar.
    if (most == 0)
        return;
    const QFontMetrics fm(font());
    painter.drawText(QRect(0, m.top - fm.height() / 2, m.scale - m.gap, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(most));
}

bool DayChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        for (int i = 0; i < static_cast<int>(days_.size()); ++i) {
            // The whole column counts, not just the filled part, so a day with a short bar or none
            // is as easy to point at.
            if (barColumn(i).united(labelRect(i)).contains(at)) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                                   dayText(days_[static_cast<std::size_t>(i)]), this);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

// At either end the arrows choose the same day again, so it is spoken once more. Without days,
// choose turns down whatever index results, but the key is still accepted.
void DayChart::keyPressEvent(QKeyEvent* event)
{
    const int last = static_cast<int>(days_.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Left: choose(std::max(0, current_ - 1)); break;
    case Qt::Key_Right: choose(std::min(last, current_ + 1)); break;
    case Qt::Key_Home: choose(0); break;
    case Qt::Key_End: choose(last); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void DayChart::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    choose(current_);
}

void DayChart::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Repaints so that the focus frame disappears; current_ is kept for when the focus returns.
    update();
}

void DayChart::choose(int day)
{
    if (day < 0 || day >= static_cast<int>(days_.size()))
        return;
    current_ = day;
    notice_.say(dayText(days_[static_cast<std::size_t>(day)]));
    update();
}

void DayChart::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // Comes before updateGeometry, since the size hint is computed from the cached lengths.
        remeasure();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void DayChart::describe()
{
    QStringList lines;
    for (const DaySummary& day : days_)
        lines << dayText(day);
    setAccessibleName(daysCaption(days_));
    setAccessibleDescription(lines.join(QStringLiteral(";\n")));
}

} // namespace siloma
