#pragma once
// Smoothed text as a coverage bitmap cropped to its ink, with the ink's place
// relative to the pen origin, so that the table pictures can put each element
// by its ink box rather than by font metrics.

#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace siloma::tools {

// Coverage 0..255 per pixel (255 = full ink), rows top to bottom.
struct InkText {
    int left = 0; // x of the first column, relative to the pen origin
    int top = 0;  // y of the first row, relative to the baseline (y grows downwards)
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;

    bool empty() const { return width == 0 || height == 0; }
    int right() const { return left + width - 1; }  // last ink column
    int bottom() const { return top + height - 1; } // last ink row
    std::uint8_t at(int x, int y) const { return coverage[static_cast<size_t>(y * width + x)]; }
};

// Type size in pixels per em; a width below the height sets condensed type.
struct PixelSize {
    int height = 0;
    int width = 0; // 0: the same as height
};

// Sets text (UTF-32) on one baseline from pen x 0 with face at size,
// hinted and anti-aliased; pixels with no coverage at all are cropped off.
// Throws std::runtime_error when the face lacks a character or FreeType fails.
InkText renderInk(FT_Face face, PixelSize size, const std::u32string& text);

// Greyscale page, 255 white to 0 black, rows top to bottom.
struct GreyPage {
    GreyPage(int width, int height) : width(width), height(height), grey(static_cast<size_t>(width * height), 255) {}
    int width;
    int height;
    std::vector<std::uint8_t> grey;
};

// Darkens page so that ink's first column and row land at (x, y); ink that
// falls off the page is dropped. Overlapping ink keeps the darker grey.
void stamp(GreyPage& page, const InkText& ink, int x, int y);

} // namespace siloma::tools
