#include "GlyphSurface.h"

#include "ImageList.h"

#include <QPainter>

namespace siloma {

QImage scaleByWholePixels(const QImage& source, QSize size)
{
    // Indexed sources (the one-bit surface) are read through 8-bit indices and
    // keep their colours; any other is copied as 32-bit pixels.
    const bool indexed = source.colorCount() > 0;
    const QImage from = source.convertToFormat(indexed ? QImage::Format_Indexed8 : QImage::Format_ARGB32);
    QImage result(size, from.format());
    if (indexed)
        result.setColorTable(from.colorTable());
    const qint64 sourceWidth = from.width();
    const qint64 sourceHeight = from.height();
    for (int y = 0; y < size.height(); ++y) {
        const uchar* row = from.constScanLine(static_cast<int>(y * sourceHeight / size.height()));
        if (indexed) {
            uchar* to = result.scanLine(y);
            for (int x = 0; x < size.width(); ++x)
                to[x] = row[x * sourceWidth / size.width()];
        } else {
            const auto* pixels = reinterpret_cast<const QRgb*>(row);
            auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                to[x] = pixels[x * sourceWidth / size.width()];
        }
    }
    return result;
}

GlyphSurface::GlyphSurface(QWidget* parent)
    : QWidget(parent), surface_(Side, Side, QImage::Format_Mono)
{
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
