#pragma once
// Figures of a glyph picture, for checking the art against its description:
// ink box, centre, stroke width, and the small separate marks (voicing marks).

#include <QImage>
#include <QRect>

#include <vector>

namespace siloma::tools {

struct GlyphFigures {
    QRect inkBox;       // smallest rectangle holding every black pixel
    double centreX = 0; // middle of the ink box, (left + right) / 2
    double centreY = 0;
    int inkPixels = 0;
    int strokeWidth = 0;      // median over ink pixels of the shorter of the
                              // horizontal and vertical black runs through it
    std::vector<QRect> marks; // boxes of the 8-connected ink parts at most 16 x 16
};

// Measures one glyph cell; black pixels (grey level below 128) are ink.
GlyphFigures measureGlyph(const QImage& cell);

} // namespace siloma::tools
