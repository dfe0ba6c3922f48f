#pragma once
// Masked glyph images of one size, drawn in black through a one-bit mask: where
// the mask is black the surface turns black, everywhere else it keeps its colour.

#include <QImage>
#include <QPoint>

#include <vector>

namespace siloma {

class ImageList {
public:
    static constexpr int ImageSize = 60;

    int count() const;

    // Appends one image; mask is 60 x 60 and its black pixels (grey level below
    // 128) are the glyph. Throws std::invalid_argument for any other size.
    void append(const QImage& mask);

    // Appends copies of every image of other, in order (other may be this list).
    void appendAll(const ImageList& other);

    // The mask of image n: Format_Mono, colour index 0 black = glyph, 1 white.
    // Throws std::out_of_range unless 0 <= n < count().
    const QImage& mask(int n) const;

    // Draws image n through its mask with its top-left corner at `at`: surface
    // pixels under the mask's black pixels become black, all others keep their
    // colour; whatever falls outside the surface is clipped. surface must be
    // Format_Mono with the colour table {black, white}, else std::invalid_argument;
    // a bad n gives std::out_of_range.
    void draw(QImage& surface, QPoint at, int n) const;

    // Cuts a sheet of 60 x 60 cells, four to a row, into its first `count` images
    // (black = ink). Throws std::invalid_argument when the sheet is too small.
    static ImageList fromSheet(const QImage& sheet, int count);

private:
    std::vector<QImage> masks_;
};

} // namespace siloma
