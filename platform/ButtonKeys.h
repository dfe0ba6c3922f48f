#pragma once
// Enter presses a focused push button only while neither Shift, Ctrl nor Alt is
// held, the same rule as for the window's default button; Qt's push buttons take
// Enter with any modifier.

class QWidget;

namespace siloma {

// Applies the rule to every push button inside window (those that exist now).
void acceptPlainEnterOnly(QWidget& window);

} // namespace siloma
