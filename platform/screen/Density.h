#pragma once
// Density scaling of a window laid out at 120 pixels per inch. The window font's
// character height is multiplied by the screen's dots per inch / 120; when the text height
// (ascent + descent) of that font is not the design's 16 pixels, the client area
// and every control's position, size and font are multiplied by textHeight / 16.
// Sizes round as Windows' MulDiv does; a control's width and height are taken
// from its scaled edges, so controls that touch keep touching.

#include <QFont>

class QWidget;

namespace siloma {

inline constexpr int DesignDpi = 120;
// Text height of the main window's design font (Tahoma, character height 13) at DesignDpi.
inline constexpr int DesignTextHeight = 16;

// n * num / den rounded to the nearest integer, halves away from zero; den != 0.
int mulDiv(int n, int num, int den);

// Character height in pixels at the design density of a font of pointSize points
// (Designer stores point sizes: 8, 10, 14, 28 pt are 13, 17, 23, 47 pixels).
int designPixelHeight(qreal pointSize);

// A font's vertical design metrics in font units.
struct FontUnits {
    int ascent = 0;
    int descent = 0; // positive
    int unitsPerEm = 0;
};

// The metrics that Windows takes for a font's text height: usWinAscent and
// usWinDescent of its OS/2 table, else its ascent and descent as Qt reports them.
// For the Tahoma that registerTahoma() registered, the tables are read from its
// file (FontTables.h), which loads no font.
FontUnits fontUnitsOf(const QFont& font);

// Text height of a font with the given character height (pixels per em): ascent
// and descent, each scaled and rounded to whole pixels.
int textHeight(const FontUnits& units, int characterHeight);

// The scaling factor num / den of a window whose design window font is designFont.
struct DensityScale {
    int num = 1;
    int den = 1;
    bool isIdentity() const { return num == den; }
    int apply(int value) const { return mulDiv(value, num, den); }
};

// The scale for a window whose font has character height designCharacterHeight at
// 120 dpi, on a screen of density dots per inch (rounded to a whole number), for a
// design whose window font is designTextHeight pixels high there.
DensityScale densityScale(const FontUnits& windowFontUnits, int designCharacterHeight, qreal density,
                          int designTextHeight = DesignTextHeight);

// Scales window (as built from its layout at the design density) and all the
// widgets inside it for a screen of density dots per inch, once. Fonts set on a
// widget by the layout get pixel sizes: the design height of their point size,
// scaled. The rule gives device pixels; where Qt draws devicePixelRatio device
// pixels to a widget pixel, edges are divided by it and rounded (exact at 1).
// Returns the scale used.
DensityScale applyDensity(QWidget& window, qreal density, int designTextHeight = DesignTextHeight,
                          qreal devicePixelRatio = 1);

// applyDensity for the screen that window is on: its whole density (see
// screenDensity() in DisplayScaling.h) and its device pixel ratio.
DensityScale applyScreenDensity(QWidget& window, int designTextHeight = DesignTextHeight);

// The pixel size that applyDensity gives a font of pointSize points set by the
// layout, in a window whose design window font is windowFont (density and
// devicePixelRatio as there); applyDensity sets exactly this size.
int densityPixelSize(const QFont& windowFont, qreal pointSize, qreal density, int designTextHeight = DesignTextHeight,
                     qreal devicePixelRatio = 1);

// densityPixelSize for the screen that window is on, as applyScreenDensity takes it:
// a font that the window will draw in, known before the window is built.
int screenDensityPixelSize(const QWidget& window, const QFont& windowFont, qreal pointSize,
                           int designTextHeight = DesignTextHeight);

} // namespace siloma
