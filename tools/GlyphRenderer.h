#pragma once
// Characters rendered by FreeType in one-bit black and white, without hinting or
// smoothing, and the one-bit pictures the tools draw them into.

#include "FontFile.h"

#include <QImage>
#include <QPoint>

namespace siloma::tools {

// A white Format_Mono picture whose colour table is {black, white} (index 0 black).
QImage blankMono(int width, int height);

// Blackens every black pixel of `ink` in `target` at `at`; both are Format_Mono
// with index 0 black, and ink must lie inside target.
void drawInk(QImage& target, QPoint at, const QImage& ink);

class GlyphRenderer {
public:
    // Renders with `font` at `pixelSize` (the em height in pixels). The font must
    // outlive the renderer.
    GlyphRenderer(FontFile& font, int pixelSize);

    // The character cropped to its ink box, as Format_Mono with index 0 black.
    // Throws std::runtime_error when the font has no glyph for it or the glyph has
    // no ink: a silent fallback glyph would end up in the pictures.
    QImage ink(char32_t character) const;

    // The same ink with where it lies: offset is its top-left pixel from the pen
    // on the baseline (y down), advance how far the pen moves after it, in pixels.
    struct PlacedInk {
        QImage ink;
        QPoint offset;
        int advance = 0;
    };
    PlacedInk placedInk(char32_t character) const;

private:
    FontFile& font_;
    int pixelSize_;
};

} // namespace siloma::tools
