/*
 * Shows a small one-bit square picture stretched over the widget. Drawing calls change only that
 * picture, mark it changed and request a repaint; painting then rebuilds the cached pixmap if the
 * picture, the widget's size or the screen's pixel ratio has changed.
 */
#include "GlyphSurface.h"

#include "ImageList.h"

#include <QPainter>

namespace siloma {

QImage scaleByWholePixels(const QImage& source, QSize size)
{
    // The one-bit source is read through 8-bit indices; the result keeps its colours.
    const QImage indexed = source.convertToFormat(QImage::Format_Indexed8);
    QImage result(size, QImage::Format_Indexed8);
    result.setColorTable(indexed.colorTable());
    const qint64 sourceWidth = indexed.width();
    const qint64 sourceHeight = indexed.height();
    for (int y = 0; y < size.height(); ++y) {
        // Rounding down keeps the index below the source height: 2 rows stretched to 5 are read as
        // 0, 0, 0, 1, 1.
        const uchar* from = indexed.constScanLine(static_cast<int>(y * sourceHeight / size.height()));
        uchar* to = result.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            to[x] = from[x * sourceWidth / size.width()];
    }
    return result;
}

GlyphSurface::GlyphSurface(QWidget* parent)
    : QWidget(parent), surface_(Side, Side, QImage::Format_Mono)
{
    // Pixel value 1 is white, which is why fill(1) blanks the picture.
    surface_.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    surface_.fill(1);
    // Every repaint covers the whole widget: nothing behind it needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GlyphSurface::fillWhite()
{
    surface_.fill(1);
    surfaceChanged_ = true;
    update();
}

void GlyphSurface::drawListImage(const ImageList& list, int n)
{
    list.draw(surface_, QPoint(0, 0), n);
    surfaceChanged_ = true;
    update();
}

const QPixmap& GlyphSurface::shownPixmap()
{
    const qreal ratio = devicePixelRatioF();
    // The size is in device pixels: a side of 100 at ratio 1.5 becomes 150, and setting the ratio
    // on the pixmap makes it paint as 100 again without a second scaling.
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (surfaceChanged_ || shown_.size() != deviceSize || shown_.devicePixelRatio() != ratio) {
        shown_ = QPixmap::fromImage(scaleByWholePixels(surface_, deviceSize));
        shown_.setDevicePixelRatio(ratio);
        surfaceChanged_ = false;
    }
    return shown_;
}

void GlyphSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, shownPixmap());
}

} // namespace siloma
