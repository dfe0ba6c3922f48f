#pragma once
// Enter presses a push button, focused or the window's default, only while
// neither Shift, Ctrl nor Alt is held. Qt's push buttons take Enter with any
// modifier, and QDialog presses its default button on keypad Enter whatever
// else is held.

class QWidget;

namespace siloma {

// Applies the rule to window (the keys that reach it from any control, such as
// a radio item or an edit box) and to every push button inside it (those that
// exist now).
void acceptPlainEnterOnly(QWidget& window);

} // namespace siloma
