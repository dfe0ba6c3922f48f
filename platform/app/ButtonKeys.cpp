/*
 * Swallows Enter presses made with Shift, Ctrl or Alt through one event filter shared by the
 * window and its push buttons.
 */
#include "ButtonKeys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace siloma {

namespace {

class PlainEnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Key_Enter is the keypad's key; its KeypadModifier is not in the mask below, so plain
            // keypad Enter still passes.
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
                return true; // neither the button nor the window's default button is pressed
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void acceptPlainEnterOnly(QWidget& window)
{
    // The window is the filter's parent and deletes it.
    auto* filter = new PlainEnterFilter(&window);
    window.installEventFilter(filter);
    for (QPushButton* button : window.findChildren<QPushButton*>())
        button->installEventFilter(filter);
}

} // namespace siloma
