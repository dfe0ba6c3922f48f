#include "ReadingBox.h"

#include <QEvent>

namespace siloma {

// Made without a parent, the line edit lays its empty text out in the
// application's font, whose engine every Qt program loads first anyway; and it
// is made read-only while that is its font (making it so moves the cursor, which
// measures the font). The parent's font then arrives as a change, which waits.
ReadingBox::ReadingBox(QWidget* parent) : QLineEdit(nullptr)
{
    setReadOnly(true);
    if (parent != nullptr)
        setParent(parent);
}

bool ReadingBox::event(QEvent* event)
{
    if (event->type() == QEvent::Polish)
        settleFont();
    return QLineEdit::event(event);
}

void ReadingBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange && !settled_) {
        fontChanged_ = true;
        QWidget::changeEvent(event); // the widget's own repaint and geometry update
        return;
    }
    QLineEdit::changeEvent(event);
}

void ReadingBox::settleFont()
{
    if (settled_)
        return;
    settled_ = true;
    if (fontChanged_) {
        QEvent change(QEvent::FontChange);
        QLineEdit::changeEvent(&change);
    }
}

} // namespace siloma
