#pragma once
// Words for screen readers that nothing on screen shows: each say() is a new
// notification, which Orca speaks at once wherever the keyboard focus is.
//
// A notification is an object of the notification role becoming visible. The
// object is a window of its own that never reaches the screen: it takes no
// focus, is drawn nowhere and has no other window as its ancestor, so the
// reader speaks the words alone, not the window they came from.

#include <QString>
#include <QWidget>

namespace siloma {

class ScreenReaderNotice {
public:
    ScreenReaderNotice();

    // A new notification with text as its accessible name; each call is spoken
    // once, also when the text is the one said last. The empty text says nothing.
    void say(const QString& text);

    // The words said last; empty before the first say().
    QString lastText() const { return object_.accessibleName(); }
    // The object that carries the notification.
    QWidget& object() { return object_; }

private:
    QWidget object_;
};

} // namespace siloma
