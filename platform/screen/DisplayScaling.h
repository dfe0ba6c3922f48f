#pragma once
// Qt 6 scales every window by a device pixel ratio of its own, made from the
// screen's dpi (Xft.dpi on X11: 120 dpi becomes 96 dpi times 1.25) and from
// QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS. This program lays its windows out
// in device pixels by its own density rule, and a fractional ratio cannot put
// them on whole device pixels (no logical height gives 287 pixels at 1.25). So
// the program turns Qt's scaling off and folds the whole density, the user's
// factors included, into its own rule: what the user asked for still shows, in
// whole pixels. A ratio that the window system imposes (a Wayland output scale)
// stays Qt's, and the rule then counts it too.

#include <QtGlobal>

class QScreen;

namespace siloma {

// Call before the application object exists, once: asks Qt for no dpi scaling
// and takes QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS (same syntax as Qt's)
// out of the environment, kept as factors of screenDensity().
void takeOverDisplayScaling();

// The screen's density in device pixels per inch: its logical dpi times its
// device pixel ratio, times the user's factors taken over for it.
qreal screenDensity(const QScreen* screen);

// The user's factor for the screen: global factor times the screen's own (by
// name or by position in QGuiApplication::screens()); 1 when none was given.
qreal userScaleFactor(const QScreen* screen);

} // namespace siloma
