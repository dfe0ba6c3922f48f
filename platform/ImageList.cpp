#include "ImageList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

} // namespace

int ImageList::count() const
{
    return static_cast<int>(masks_.size());
}

void ImageList::append(const QImage& mask)
{
    if (mask.width() != Size || mask.height() != Size)
        throw std::invalid_argument("An image list image must be 60 x 60 pixels, not "
                                    + std::to_string(mask.width()) + " x " + std::to_string(mask.height()));
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    QImage bits(Size, Size, QImage::Format_Mono);
    bits.setColorTable({Black, White});
    for (int y = 0; y < Size; ++y) {
        const uchar* source = grey.constScanLine(y);
        uchar* target = bits.scanLine(y);
        // Everything white first, padding bits included, so that draw() may read whole bytes.
        std::memset(target, 0xff, static_cast<std::size_t>(bits.bytesPerLine()));
        for (int x = 0; x < Size; ++x)
            if (source[x] < 128)
                target[x / 8] &= static_cast<uchar>(~(0x80u >> (x % 8)));
    }
    masks_.push_back(std::move(bits));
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
    ImageList list;
    list.masks_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        list.append(sheet.copy(Size * (i % Columns), Size * (i / Columns), Size, Size));
    return list;
}

} // namespace siloma
