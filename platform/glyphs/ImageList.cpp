#include "ImageList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace siloma {

namespace {

constexpr int Size = ImageList::ImageSize;
constexpr QRgb Black = 0xff000000;
constexpr QRgb White = 0xffffffff;

bool isBlackWhiteMono(const QImage& image)
{
    return image.format() == QImage::Format_Mono && image.colorCount() == 2 && image.color(0) == Black
           && image.color(1) == White;
}

// The 60 ink bits of a mask row, pixel 0 in the top bit: set where the glyph is.
std::uint64_t inkBits(const uchar* row)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | static_cast<uchar>(~row[i]);
    return bits;
}

// The bits of columns [first, last) in the same layout.
std::uint64_t columnBits(int first, int last)
{
    const std::uint64_t fromFirst = ~std::uint64_t{0} >> first;
    const std::uint64_t beforeLast = last >= 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> last);
    return fromFirst & beforeLast;
}

// Which pixels of an image are ink: grey level below 128, as Qt's conversion
// to Grayscale8 gives it. Only the colour table of a one-bit or indexed image is
// converted to grey, and a one-bit image is read 60 pixels at a time, so that a
// whole glyph sheet costs next to nothing next to a conversion of every pixel.
class InkMap {
public:
    explicit InkMap(const QImage& image)
    {
        const QImage::Format format = image.format();
        if (format == QImage::Format_Mono && image.colorCount() == 2) {
            pixels_ = image;
            setInkColours(pixels_.colorTable());
            return;
        }
        if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8) {
            pixels_ = image.convertToFormat(QImage::Format_Indexed8);
            if (pixels_.colorCount() > 0) {
                setInkColours(pixels_.colorTable());
                return;
            }
        }
        pixels_ = image.convertToFormat(QImage::Format_Grayscale8);
        for (std::size_t level = 0; level < 128; ++level)
            ink_[level] = true;
    }

    // The mask of the 60 x 60 cell whose top-left pixel is (left, top).
    QImage cellMask(int left, int top) const
    {
        QImage mask(Size, Size, QImage::Format_Mono);
        mask.setColorTable({Black, White});
        const bool oneBit = pixels_.format() == QImage::Format_Mono;
        for (int y = 0; y < Size; ++y) {
            const uchar* row = pixels_.constScanLine(top + y);
            // Black where the ink is; the padding bits past the 60th column stay white.
            const std::uint64_t bits = ~(oneBit ? oneBitInk(row, left) : byteInk(row, left));
            uchar* target = mask.scanLine(y);
            for (int i = 0; i < 8; ++i)
                target[i] = static_cast<uchar>(bits >> (56 - 8 * i));
        }
        return mask;
    }

private:
    void setInkColours(const QList<QRgb>& colours)
    {
        // Opaque black and white, the colours of every compiled-in sheet, are
        // grey 0 and 255 by any conversion; Qt's conversion builds its colour
        // tables on first use, which would cost start-up more than the sheets.
        const bool blackAndWhite = std::all_of(colours.begin(), colours.end(),
                                               [](QRgb colour) { return colour == Black || colour == White; });
        if (blackAndWhite) {
            for (int i = 0; i < colours.size(); ++i)
                ink_[static_cast<std::size_t>(i)] = colours[i] == Black;
            return;
        }
        QImage palette(static_cast<int>(colours.size()), 1, QImage::Format_ARGB32);
        for (int i = 0; i < colours.size(); ++i)
            palette.setPixel(i, 0, colours[i]);
        const QImage grey = palette.convertToFormat(QImage::Format_Grayscale8);
        for (int i = 0; i < colours.size(); ++i)
            ink_[static_cast<std::size_t>(i)] = grey.constScanLine(0)[i] < 128;
    }

    // The ink of the 60 pixels from column left of a one-bit row, in the layout of inkBits().
    std::uint64_t oneBitInk(const uchar* row, int left) const
    {
        const uchar* bytes = row + left / 8;
        const int shift = left % 8;
        std::uint64_t indexBits = 0;
        for (int i = 0; i < 8; ++i)
            indexBits = (indexBits << 8) | bytes[i];
        if (shift > 0)
            indexBits <<= shift;
        if (shift > 4) // the 60th pixel lies in a ninth byte
            indexBits |= bytes[8] >> (8 - shift);
        const std::uint64_t columns = columnBits(0, Size);
        return ((ink_[1] ? indexBits : 0) | (ink_[0] ? ~indexBits : 0)) & columns;
    }

    // The same for a row of 8-bit indices or grey levels.
    std::uint64_t byteInk(const uchar* row, int left) const
    {
        std::uint64_t bits = 0;
        for (int x = 0; x < Size; ++x)
            if (ink_[row[left + x]])
                bits |= std::uint64_t{1} << (63 - x);
        return bits;
    }

    QImage pixels_; // Format_Mono with two colours, Format_Indexed8 or Format_Grayscale8
    std::array<bool, 256> ink_{};
};

} // namespace

int ImageList::count() const
{
    return static_cast<int>(masks_.size());
}

void ImageList::append(const QImage& mask)
{
    if (mask.width() != Size || mask.height() != Size)
        throw std::invalid_argument("An image list image must be 60 x 60 pixels, not " + std::to_string(mask.width())
                                    + " x " + std::to_string(mask.height()));
    masks_.push_back(InkMap(mask).cellMask(0, 0));
}

void ImageList::appendAll(const ImageList& other)
{
    const std::size_t n = other.masks_.size(); // taken first: other may be this list
    masks_.reserve(masks_.size() + n);
    for (std::size_t i = 0; i < n; ++i)
        masks_.push_back(other.masks_[i]);
}

const QImage& ImageList::mask(int n) const
{
    if (n < 0 || n >= count())
        throw std::out_of_range("Image index " + std::to_string(n) + " out of range (" + std::to_string(count())
                                + " images)");
    return masks_[static_cast<std::size_t>(n)];
}

void ImageList::draw(QImage& surface, QPoint at, int n) const
{
    const QImage& source = mask(n);
    if (!isBlackWhiteMono(surface))
        throw std::invalid_argument("Glyphs are drawn only on one-bit black and white surfaces");

    // Rows and columns of the image that land on the surface (64-bit: `at` may be anything).
    const long long ax = at.x();
    const long long ay = at.y();
    const int x0 = static_cast<int>(std::clamp(-ax, 0LL, static_cast<long long>(Size)));
    const int x1 = static_cast<int>(std::clamp(surface.width() - ax, 0LL, static_cast<long long>(Size)));
    const int y0 = static_cast<int>(std::clamp(-ay, 0LL, static_cast<long long>(Size)));
    const int y1 = static_cast<int>(std::clamp(surface.height() - ay, 0LL, static_cast<long long>(Size)));
    if (x0 >= x1 || y0 >= y1)
        return;

    // Only columns that land on the surface: the row padding past its edge stays as it was.
    const std::uint64_t visible = columnBits(x0, x1);
    const int firstByte = static_cast<int>((ax + x0) / 8);
    const int lastByte = static_cast<int>((ax + x1 - 1) / 8);
    uchar* const bits = surface.bits(); // detaches once, not once a row
    const qsizetype stride = surface.bytesPerLine();
    for (int y = y0; y < y1; ++y) {
        const std::uint64_t ink = inkBits(source.constScanLine(y)) & visible;
        if (ink == 0)
            continue;
        uchar* row = bits + (ay + y) * stride;
        for (int byte = firstByte; byte <= lastByte; ++byte) {
            // Image column of the byte's leftmost pixel; -7..59.
            const int shift = static_cast<int>(8LL * byte - ax);
            const std::uint64_t aligned = shift >= 0 ? ink << shift : ink >> -shift;
            row[byte] &= static_cast<uchar>(~(aligned >> 56));
        }
    }
}

ImageList ImageList::fromSheet(const QImage& sheet, int count)
{
    constexpr int Columns = 4;
    if (count < 0)
        throw std::invalid_argument("A negative image count");
    const int rows = (count + Columns - 1) / Columns;
    if (count > 0 && (sheet.width() < Columns * Size || sheet.height() < rows * Size))
        throw std::invalid_argument("The sheet is too small for " + std::to_string(count) + " images");
    const InkMap ink(sheet);
    ImageList list;
    list.masks_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        list.masks_.push_back(ink.cellMask(Size * (i % Columns), Size * (i / Columns)));
    return list;
}

} // namespace siloma
