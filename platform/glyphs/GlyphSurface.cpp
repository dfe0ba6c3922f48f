#include "GlyphSurface.h"

#include "ImageList.h"

#include <QPainter>

#include <algorithm>
#include <array>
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

// The eight 32-bit pixels of each byte of a Format_Mono row (the leftmost
// pixel in the top bit), for one pair of colours: a row is unpacked a byte at a
// time. Made again only when the colours change; widgets paint on one thread.
class MonoUnpacker {
public:
    const QRgb* of(uchar byte) const { return table_.data() + std::size_t{byte} * 8; }
    void use(QRgb zero, QRgb one)
    {
        if (made_ && zero == zero_ && one == one_)
            return;
        for (unsigned byte = 0; byte < 256; ++byte)
            for (unsigned bit = 0; bit < 8; ++bit)
                table_[byte * 8 + bit] = (byte >> (7 - bit)) & 1 ? one : zero;
        zero_ = zero;
        one_ = one;
        made_ = true;
    }

private:
    std::array<QRgb, 256 * 8> table_{};
    QRgb zero_ = 0, one_ = 0;
    bool made_ = false;
};

// The one-bit surface enlarged by whole pixels (as scaleByWholePixels) straight
// into opaque 32-bit pixels, the form of the screen's backing store: a press of
// "Дальше!" makes no indexed copy and no format conversion on its way to the
// screen. A new card enlarges up to seven surfaces (the card's and the six of
// a choice), so each source row is unpacked once, and a repeated row is a copy
// of the one above.
QImage enlargedForScreen(const QImage& surface, QSize size)
{
    QImage result(size, QImage::Format_RGB32);
    static MonoUnpacker eights;
    eights.use(surface.color(0) | 0xff000000u, surface.color(1) | 0xff000000u);
    const qint64 sourceHeight = surface.height();
    const std::vector<int> columns = sourceColumns(surface.width(), size.width());
    // At the window's own size (96 dpi) each source pixel is one pixel: the row
    // is unpacked straight into the result.
    const bool sameWidth = size.width() == surface.width();
    const auto sourceBytes = static_cast<std::size_t>((surface.width() + 7) / 8);
    std::vector<QRgb> unpacked(sourceBytes * 8);
    const auto bytesPerLine = static_cast<std::size_t>(result.bytesPerLine());
    uchar* const bits = result.bits();
    int previousSourceRow = -1;
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = bits + static_cast<std::size_t>(y) * bytesPerLine;
        const int sourceRow = static_cast<int>(y * sourceHeight / size.height());
        if (sourceRow == previousSourceRow) {
            std::memcpy(line, line - bytesPerLine, bytesPerLine);
            continue;
        }
        previousSourceRow = sourceRow;
        const uchar* row = surface.constScanLine(sourceRow);
        auto* to = reinterpret_cast<QRgb*>(line);
        for (std::size_t byte = 0; byte < sourceBytes; ++byte)
            std::memcpy(unpacked.data() + byte * 8, eights.of(row[byte]), 8 * sizeof(QRgb));
        if (sameWidth)
            std::memcpy(to, unpacked.data(), static_cast<std::size_t>(size.width()) * sizeof(QRgb));
        else
            for (std::size_t x = 0; x < columns.size(); ++x)
                to[x] = unpacked[static_cast<std::size_t>(columns[x])];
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
    white_ = true;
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
    white_ = false;
    update();
}

void GlyphSurface::drawYoonImage(const ImageList& halves, int n)
{
    halves.draw(surface_, QPoint(0, 0), 2 * n);
    halves.draw(surface_, QPoint(Side, 0), 2 * n + 1);
    surfaceChanged_ = true;
    white_ = false;
    update();
}

const QImage& GlyphSurface::shownImage()
{
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (surfaceChanged_ || shown_.size() != deviceSize || shown_.devicePixelRatio() != ratio) {
        shown_ = enlargedForScreen(surface_, deviceSize);
        shown_.setDevicePixelRatio(ratio);
        surfaceChanged_ = false;
    }
    return shown_;
}

void GlyphSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A new card whitens the card's area first (with the reading first, until
    // the verdict): white needs no enlarging.
    if (white_)
        painter.fillRect(rect(), QColor::fromRgb(surface_.color(1)));
    else
        painter.drawImage(0, 0, shownImage());
}

} // namespace siloma
