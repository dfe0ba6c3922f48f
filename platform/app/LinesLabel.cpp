/*
 * Paints a plain-text label line by line, reusing laid-out lines between paints. paintEvent splits
 * the text at line breaks and asks laidOut for each piece, which lays out only text it does not
 * hold yet. The kept layouts fit one width and one font, so a change of either drops them all.
 */
#include "LinesLabel.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace siloma {

namespace {

// Enough for a pass: the lines that repeat ("Вспомните: хирагана") and the
// changing ones of the last cards.
constexpr std::size_t KeptLines = 32;

} // namespace

LinesLabel::LinesLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
}

void LinesLabel::changeEvent(QEvent* event)
{
    // Layouts are looked up by text alone, so old ones would go on being drawn in the former font.
    if (event->type() == QEvent::FontChange)
        lines_.clear();
    QLabel::changeEvent(event);
}

// Use the returned reference before the next call, which may drop its layout.
QTextLayout& LinesLabel::laidOut(const QString& line, int width)
{
    if (width != laidOutWidth_) {
        lines_.clear();
        laidOutWidth_ = width;
    }
    const auto kept = std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == line; });
    if (kept != lines_.end())
        return *kept->layout;
    // The line laid out longest ago goes first; being found again does not renew its place.
    if (lines_.size() >= KeptLines)
        lines_.erase(lines_.begin());
    auto layout = std::make_unique<QTextLayout>(line, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine wrapped = layout->createLine(); wrapped.isValid(); wrapped = layout->createLine())
        wrapped.setLineWidth(width);
    layout->endLayout();
    lines_.push_back({line, std::move(layout)});
    ++layoutsMade_;
    return *lines_.back().layout;
}

void LinesLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect box = contentsRect();
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    painter.setClipRect(box, Qt::IntersectClip);
    // Spaced as a label spaces its lines: each a leading below the one above,
    // on a whole pixel.
    const qreal leading = fontMetrics().leading();
    // Cancels the leading added before the first line, which lands at 0; with leading 2 and line
    // height 15.5, the second starts at ceil(17.5) = 18.
    qreal height = -leading;
    for (const QString& text : this->text().split(QLatin1Char('\n'))) {
        QTextLayout& layout = laidOut(text, box.width());
        for (int n = 0; n < layout.lineCount(); ++n) {
            QTextLine line = layout.lineAt(n);
            height = std::ceil(height + leading);
            line.draw(&painter, QPointF(box.left(), box.top() + height - line.y()));
            height += line.height();
        }
    }
}

} // namespace siloma
