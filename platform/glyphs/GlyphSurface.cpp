#include "GlyphSurface.h"

#include "ImageList.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace siloma {

namespace {

// The source column of each column of a result width wide: floor(x * sourceWidth / width).
std::vector<int> sourceColumns(qint64 sourceWidth, int width)
{
    std::vector<int> columns(static_cast<std::size_t>(std::max(width, 0)));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = static_cast<int>(x * sourceWidth / width);
    return columns;
}

} // namespace

QImage scaleByWholePixels(const QImage& source, QSize size)
{
    // Indexed sources (the one-bit surface) are read through 8-bit indices and
    // keep their colours, grey ones stay 8-bit grey; any other is copied as
    // 32-bit pixels.
    const bool indexed = source.colorCount() > 0;
    const bool grey = source.format() == QImage::Format_Grayscale8;
    const QImage from = grey ? source
                             : source.convertToFormat(indexed ? QImage::Format_Indexed8 : QImage::Format_ARGB32);
    QImage result(size, from.format());
    if (indexed)
        result.setColorTable(from.colorTable());
    const std::vector<int> columns = sourceColumns(from.width(), size.width());
    const qint64 sourceHeight = from.height();
    int previousSourceRow = -1;
    for (int y = 0; y < size.height(); ++y) {
        const int sourceRow = static_cast<int>(y * sourceHeight / size.height());
        if (sourceRow == previousSourceRow) { // a repeated row: the one just made
            std::memcpy(result.scanLine(y), result.constScanLine(y - 1),
                        static_cast<std::size_t>(result.bytesPerLine()));
            continue;
        }
        previousSourceRow = sourceRow;
        const uchar* row = from.constScanLine(sourceRow);
        if (indexed || grey) {
            uchar* to = result.scanLine(y);
            for (std::size_t x = 0; x < columns.size(); ++x)
                to[x] = row[columns[x]];
        } else {
            const auto* pixels = reinterpret_cast<const QRgb*>(row);
            auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (std::size_t x = 0; x < columns.size(); ++x)
                to[x] = pixels[columns[x]];
        }
    }
    return result;
}

namespace {

// The one-bit surface enlarged by whole pixels (as scaleByWholePixels) straight
// into opaque 32-bit pixels, the form of the screen's pixmaps: a press of
// "Дальше!" makes no indexed copy and no format conversion on its way to the screen.
QImage enlargedForScreen(const QImage& surface, QSize size)
{
    QImage result(size, QImage::Format_RGB32);
    const QRgb colours[2] = {surface.color(0) | 0xff000000u, surface.color(1) | 0xff000000u};
    const qint64 sourceHeight = surface.height();
    const std::vector<int> columns = sourceColumns(surface.width(), size.width());
    for (int y = 0; y < size.height(); ++y) {
        const uchar* row = surface.constScanLine(static_cast<int>(y * sourceHeight / size.height()));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int column = columns[static_cast<std::size_t>(x)];
            to[x] = colours[(row[column >> 3] >> (7 - (column & 7))) & 1]; // Format_Mono: leftmost pixel in the top bit
        }
    }
    return result;
}

} // namespace

GlyphSurface::GlyphSurface(QWidget* parent) : QWidget(parent), surface_(Side, Side, QImage::Format_Mono)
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

void GlyphSurface::setWide(bool wide)
{
    if (wide == this->wide())
        return;
    surface_ = QImage(wide ? 2 * Side : Side, Side, QImage::Format_Mono);
    surface_.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    fillWhite();
}

void GlyphSurface::drawListImage(const ImageList& list, int n)
{
    list.draw(surface_, QPoint(wide() ? Side / 2 : 0, 0), n);
    surfaceChanged_ = true;
    update();
}

void GlyphSurface::drawYoonImage(const ImageList& halves, int n)
{
    halves.draw(surface_, QPoint(0, 0), 2 * n);
    halves.draw(surface_, QPoint(Side, 0), 2 * n + 1);
    surfaceChanged_ = true;
    update();
}

const QPixmap& GlyphSurface::shownPixmap()
{
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (surfaceChanged_ || shown_.size() != deviceSize || shown_.devicePixelRatio() != ratio) {
        shown_ = QPixmap::fromImage(enlargedForScreen(surface_, deviceSize));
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
