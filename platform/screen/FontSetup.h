#pragma once
// The windows are designed for Tahoma. Where fontconfig does not know it, the
// copy that Debian's fonts-wine installs under the system's data folders
// ("wine/fonts/tahoma.ttf") is registered with the application; without either,
// Qt's usual substitute for "Tahoma" is used.

#include <QString>

namespace siloma {

inline const QString TahomaFamily = QStringLiteral("Tahoma");

// Makes Tahoma available if it can be found; returns whether it is available.
// Needs a QGuiApplication; safe to call more than once.
bool registerTahoma();

// The file that registerTahoma() registered Tahoma from, the one Qt then uses for
// the family; empty when it registered none (the system has Tahoma itself, or
// no copy was found).
QString registeredTahomaFile();

} // namespace siloma
