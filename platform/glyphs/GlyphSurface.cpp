#include "GlyphSurface.h"

#include "ImageList.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>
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

// A Format_Mono row (the leftmost pixel in the top bit of each byte) enlarged
// by whole pixels into 32-bit pixels of one pair of colours, a byte at a time:
// for each byte of the row and each of its 256 values, the run of result pixels
// its eight source pixels become (floor(x * source width / width), as
// scaleByWholePixels), copied in one piece. Made for one source width, result
// width and pair of colours; widgets paint on one thread.
class RowEnlarger {
public:
    RowEnlarger(int sourceWidth, int width, QRgb zero, QRgb one)
        : sourceWidth_(sourceWidth), width_(width), zero_(zero), one_(one)
    {
        const std::vector<int> columns = sourceColumns(sourceWidth, width);
        const auto bytes = static_cast<std::size_t>((sourceWidth + 7) / 8);
        runs_.resize(bytes);
        for (std::size_t x = 0; x < columns.size(); ++x) {
            Run& run = runs_[static_cast<std::size_t>(columns[x]) / 8];
            if (run.length == 0)
                run.at = x;
            ++run.length;
        }
        std::size_t base = 0;
        for (std::size_t byte = 0; byte < bytes; ++byte) {
            Run& run = runs_[byte];
            run.base = base;
            base += run.length * 256;
        }
        table_.resize(base);
        for (std::size_t byte = 0; byte < bytes; ++byte) {
            const Run& run = runs_[byte];
            for (unsigned value = 0; value < 256; ++value)
                for (std::size_t i = 0; i < run.length; ++i) {
                    const auto bit = static_cast<unsigned>(columns[run.at + i]) % 8;
                    table_[run.base + value * run.length + i] = (value >> (7 - bit)) & 1 ? one : zero;
                }
        }
    }

    bool makes(int sourceWidth, int width, QRgb zero, QRgb one) const
    {
        return sourceWidth == sourceWidth_ && width == width_ && zero == zero_ && one == one_;
    }
    void enlarge(const uchar* row, QRgb* to) const
    {
        for (std::size_t byte = 0; byte < runs_.size(); ++byte) {
            const Run& run = runs_[byte];
            std::memcpy(to + run.at, table_.data() + run.base + std::size_t{row[byte]} * run.length,
                        run.length * sizeof(QRgb));
        }
    }

private:
    struct Run {
        std::size_t at = 0;     // the first result pixel of the byte's eight
        std::size_t length = 0; // how many result pixels they become
        std::size_t base = 0;   // where their 256 runs start in the table
    };
    int sourceWidth_, width_;
    QRgb zero_, one_;
    std::vector<Run> runs_;
    std::vector<QRgb> table_;
};

// The enlarger for a surface at a width: the few in use (the card's area and
// the choices' glyphs, which the yōon make of two widths) are kept.
const RowEnlarger& enlargerFor(int sourceWidth, int width, QRgb zero, QRgb one)
{
    static std::vector<std::unique_ptr<RowEnlarger>> kept;
    for (const auto& enlarger : kept)
        if (enlarger->makes(sourceWidth, width, zero, one))
            return *enlarger;
    if (kept.size() >= 4)
        kept.erase(kept.begin());
    kept.push_back(std::make_unique<RowEnlarger>(sourceWidth, width, zero, one));
    return *kept.back();
}

// The one-bit surface enlarged by whole pixels (as scaleByWholePixels) straight
// into opaque 32-bit pixels, the form of the screen's backing store: a press of
// "Дальше!" makes no indexed copy and no format conversion on its way to the
// screen. A new card enlarges up to seven surfaces (the card's and the six of
// a choice), so each source row is enlarged a byte at a time, and a repeated
// row is a copy of the one above.
QImage enlargedForScreen(const QImage& surface, QSize size)
{
    QImage result(size, QImage::Format_RGB32);
    const RowEnlarger& enlarger = enlargerFor(surface.width(), size.width(), surface.color(0) | 0xff000000u,
                                              surface.color(1) | 0xff000000u);
    const qint64 sourceHeight = surface.height();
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
        enlarger.enlarge(surface.constScanLine(sourceRow), reinterpret_cast<QRgb*>(line));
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
