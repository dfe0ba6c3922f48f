#include "ReadingBox.h"

#include "PanelPictureStyle.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace siloma {

namespace {

// One for every reading box, kept by the application object (a widget keeps no
// style it is given); null where the application's style cannot be made again.
QStyle* panelPictureStyle()
{
    static QPointer<QStyle> shared;
    if (shared.isNull()) {
        shared = PanelPictureStyle::ofApplicationStyle();
        if (shared != nullptr)
            shared->setParent(qApp);
    }
    return shared;
}

} // namespace

// Made without a parent, the line edit lays its empty text out in the
// application's font (as it would with one: Qt lays it out before the widget has
// a font), which the main window makes a font it draws in anyway while it is
// built (ScopedApplicationFont.h); and it is made read-only while that is its
// font (making it so moves the cursor, which measures the font). The parent's
// font then arrives as a change, which waits.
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
    const bool handled = QLineEdit::event(event);
    if (event->type() == QEvent::Paint && !pictured_) {
        // Drawn again at every press, its panel is drawn from a picture from
        // the next paint on: the first, at start-up, draws it once anyway, and
        // making a picture then would only add to the start.
        pictured_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QStyle* style = panelPictureStyle())
                    setStyle(style);
            },
            Qt::QueuedConnection);
    }
    return handled;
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
