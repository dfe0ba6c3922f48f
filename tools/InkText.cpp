/*
 * Sets a line of text as grey coverage and darkens a page with it. Each glyph is added to a canvas
 * that grows to hold it, in coordinates relative to the pen origin; the canvas is then cropped to
 * its ink, and the ink's place is carried over into the result. Stamping uses only the cropped
 * pixels, so the caller positions text by its visible edges.
 */
#include "InkText.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace siloma::tools {

namespace {

void check(FT_Error error, const char* what)
{
    if (error != 0)
        throw std::runtime_error(std::string("FreeType: ") + what + " failed (error " + std::to_string(error) + ")");
}

// An uncropped coverage canvas that grows as glyphs are added.
struct Sheet {
    int x0 = 0, y0 = 0; // pen-relative position of pixel (0, 0)
    int w = 0, h = 0;
    std::vector<std::uint8_t> cov;

    // Adds a bitmap whose top-left pixel lies at (bx, by) from the pen origin, first enlarging the
    // canvas to the union of both boxes. With x from 2 to 11 covered, a bitmap 8 wide at 14 widens
    // it to 2..21, w = 20.
    void add(const FT_Bitmap& bm, int bx, int by)
    {
        // A space has an advance but no pixels; it must not stretch the canvas.
        if (bm.width == 0 || bm.rows == 0)
            return;
        const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
        // While the canvas is empty its origin means nothing, so the first bitmap alone sets the
        // bounds.
        const int nx0 = w == 0 ? bx : std::min(x0, bx);
        const int ny0 = h == 0 ? by : std::min(y0, by);
        const int nx1 = w == 0 ? bx + bw : std::max(x0 + w, bx + bw);
        const int ny1 = h == 0 ? by + bh : std::max(y0 + h, by + bh);
        if (nx0 != x0 || ny0 != y0 || nx1 - nx0 != w || ny1 - ny0 != h) {
            // Old pixels keep their pen-relative place: each moves by the difference between the
            // old and new origins, and the new area starts at zero.
            std::vector<std::uint8_t> grown(static_cast<size_t>((nx1 - nx0) * (ny1 - ny0)), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    grown[static_cast<size_t>((y + y0 - ny0) * (nx1 - nx0) + x + x0 - nx0)] =
                        cov[static_cast<size_t>(y * w + x)];
            cov = std::move(grown);
            x0 = nx0;
            y0 = ny0;
            w = nx1 - nx0;
            h = ny1 - ny0;
        }
        for (int y = 0; y < bh; ++y) {
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < bw; ++x) {
                auto& dst = cov[static_cast<size_t>((by - y0 + y) * w + bx - x0 + x)];
                // Where neighbouring glyphs overlap their coverage adds up, held at 255 so that
                // the byte cannot wrap: 200 + 100 gives 255.
                dst = static_cast<std::uint8_t>(std::min(255, dst + src[x]));
            }
        }
    }
};

} // namespace

InkText renderInk(FT_Face face, PixelSize size, const std::u32string& text)
{
    // A width of 0 takes the height: {33, 0} sets 33 x 33, while {16, 15} is slightly condensed.
    check(FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(size.width != 0 ? size.width : size.height),
                             static_cast<FT_UInt>(size.height)),
          "FT_Set_Pixel_Sizes");
    Sheet sheet;
    FT_Pos penX = 0; // 26.6 fixed point
    for (char32_t c : text) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            throw std::runtime_error("font " + std::string(face->family_name) + " has no glyph for " + code);
        }
        check(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT), "FT_Load_Glyph");
        check(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), "FT_Render_Glyph");
        const FT_GlyphSlot slot = face->glyph;
        if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            throw std::runtime_error("FreeType did not render a grey bitmap");
        // The pen is summed in 64ths and cut to whole pixels only for placing, so fractions are
        // not lost from glyph to glyph: 1000 / 64 puts the bitmap at pixel 15.
        sheet.add(slot->bitmap, static_cast<int>(penX >> 6) + slot->bitmap_left, -slot->bitmap_top);
        penX += slot->advance.x;
    }

    // Crop to the pixels that carry any coverage.
    int minX = sheet.w, minY = sheet.h, maxX = -1, maxY = -1;
    for (int y = 0; y < sheet.h; ++y)
        for (int x = 0; x < sheet.w; ++x)
            if (sheet.cov[static_cast<size_t>(y * sheet.w + x)] != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    InkText ink;
    // maxX is still -1 when no pixel has coverage, as for empty text or spaces alone; the result
    // is then empty() with all its figures zero.
    if (maxX < 0)
        return ink;
    ink.left = sheet.x0 + minX;
    ink.top = sheet.y0 + minY;
    ink.width = maxX - minX + 1;
    ink.height = maxY - minY + 1;
    ink.coverage.reserve(static_cast<size_t>(ink.width * ink.height));
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x)
            ink.coverage.push_back(sheet.cov[static_cast<size_t>(y * sheet.w + x)]);
    return ink;
}

void stamp(GreyPage& page, const InkText& ink, int x, int y)
{
    for (int iy = 0; iy < ink.height; ++iy) {
        const int py = y + iy;
        if (py < 0 || py >= page.height)
            continue;
        for (int ix = 0; ix < ink.width; ++ix) {
            const int px = x + ix;
            if (px < 0 || px >= page.width)
                continue;
            auto& g = page.grey[static_cast<size_t>(py * page.width + px)];
            // Coverage 200 means grey 55: a page pixel of 100 becomes 55, one of 30 stays.
            // Coverage 0 gives 255 and changes nothing.
            g = std::min<std::uint8_t>(g, static_cast<std::uint8_t>(255 - ink.at(ix, iy)));
        }
    }
}

} // namespace siloma::tools
