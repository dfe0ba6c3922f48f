#pragma once
// The glyph area: a 60 x 60 one-bit drawing surface (index 0 black, 1 white),
// or 120 x 60 while it is wide for the yōon, shown enlarged to the widget's
// whole size by whole pixels, so the screen shows only pure black and pure white. Surface pixel (x, y) covers the widget pixels
// whose source, floor(dest * 60 / size), is (x, y): the repeated rows and columns
// are spread evenly.

#include <QImage>
#include <QWidget>

namespace siloma {

class ImageList;

// source enlarged (or reduced) to size by repeating (or dropping) whole pixels:
// every pixel of the result is the source pixel at (floor(x * source width /
// width), floor(y * source height / height)). An indexed source gives an
// indexed result with its colours, an 8-bit grey source an 8-bit grey result;
// any other, a 32-bit ARGB result.
QImage scaleByWholePixels(const QImage& source, QSize size);

class GlyphSurface : public QWidget {
    Q_OBJECT

public:
    static constexpr int Side = 60;

    // All white.
    explicit GlyphSurface(QWidget* parent = nullptr);

    // Format_Mono, Side x Side (wide: 2 Side x Side), colour table {black, white}.
    const QImage& surface() const { return surface_; }

    // Wide, the surface holds two kana side by side (a yōon) and a single
    // glyph is drawn in its middle. Changing it whitens the surface; the
    // widget's size is its owner's to change.
    void setWide(bool wide);
    bool wide() const { return surface_.width() > Side; }

    // Every pixel becomes white, and a repaint is requested.
    void fillWhite();

    // Image n of list goes onto the surface at (0, 0) through its mask (wide: at
    // (Side / 2, 0)); a repaint is requested (it merges with the one of a
    // fillWhite() just before).
    void drawListImage(const ImageList& list, int n);
    // A yōon of a list of halves (image 2n its left half, 2n + 1 its right)
    // across the whole surface; on a surface that is not wide, the left half alone.
    void drawYoonImage(const ImageList& halves, int n);

    // What a repaint draws: the surface at the widget's size in device pixels,
    // 32-bit as the screen's backing store is, so that drawing it is a copy.
    // It is rebuilt only when the surface, the size or the pixel ratio changed.
    const QImage& shownImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage surface_;
    QImage shown_;
    bool surfaceChanged_ = true;
    bool white_ = true; // every pixel white (made so, or by fillWhite)
};

} // namespace siloma
