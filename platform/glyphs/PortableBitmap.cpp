/*
 * Turns the bytes of a P4 bitmap into a one-bit QImage, either from memory or from a compiled-in
 * resource. A forward-only reader takes the header field by field, and its position then marks
 * where the pixel rows begin, so the calls must follow the header's order. The size is checked
 * against the bytes present before the image is allocated. Failures leave the parser as
 * std::invalid_argument, and the resource loader rethrows them as std::runtime_error with the
 * resource's name.
 */
#include "PortableBitmap.h"

#include <QByteArray>
#include <QResource>

#include <cstring>
#include <stdexcept>
#include <string>

namespace siloma {

namespace {

// With both sides capped here, the rows need at most 4096 * 32767 = 134213632 bytes, which fits
// even a 32-bit qsizetype.
constexpr int MaxSide = 32767;

// Walks a header: whitespace and comments between fields, then decimal numbers.
class HeaderReader {
public:
    explicit HeaderReader(QByteArrayView bytes) : bytes_(bytes) {}

    qsizetype position() const { return at_; }

    bool atEnd() const { return at_ >= bytes_.size(); }

    // Reads without a test of its own, so callers check atEnd() first.
    char peek() const { return bytes_[at_]; }

    void skip() { ++at_; }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    // Skips whitespace and comments; false when none was there.
    bool skipSpace()
    {
        const qsizetype start = at_;
        while (!atEnd()) {
            if (isSpace(peek()))
                skip();
            else if (peek() == '#')
                while (!atEnd() && peek() != '\n' && peek() != '\r')
                    skip();
            else
                break;
        }
        return at_ > start;
    }

    // A side of the picture: decimal digits, 1..MaxSide.
    int side(const char* name)
    {
        long long value = 0;
        const qsizetype start = at_;
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
            value = value * 10 + (peek() - '0');
            // Tested after each digit, so value never passes 327679 and a long run of digits
            // cannot overflow it.
            if (value > MaxSide)
                throw std::invalid_argument(std::string("the bitmap's ") + name + " is larger than "
                                            + std::to_string(MaxSide));
            skip();
        }
        if (at_ == start)
            throw std::invalid_argument(std::string("the bitmap's header has no ") + name);
        if (value == 0)
            throw std::invalid_argument(std::string("the bitmap's ") + name + " is 0");
        return static_cast<int>(value);
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

} // namespace

QImage readPortableBitmap(QByteArrayView bytes)
{
    if (!bytes.startsWith("P4"))
        throw std::invalid_argument("not a binary portable bitmap (it does not start with P4)");
    HeaderReader header(bytes.sliced(2));
    if (!header.skipSpace())
        throw std::invalid_argument("the bitmap's header has no space after P4");
    const int width = header.side("width");
    if (!header.skipSpace())
        throw std::invalid_argument("the bitmap's header has no space after its width");
    const int height = header.side("height");
    if (header.atEnd() || !HeaderReader::isSpace(header.peek()))
        throw std::invalid_argument("the bitmap's header does not end in a space after its height");
    // Just one whitespace byte is taken: the next byte is already pixels, even if it looks like a
    // space or '#'.
    header.skip();

    const qsizetype rowBytes = (width + 7) / 8;
    // The reader started after the two bytes of P4, so they are added back.
    const qsizetype start = 2 + header.position();
    const qsizetype needed = rowBytes * height;
    if (bytes.size() - start < needed)
        throw std::invalid_argument("the bitmap is cut short: its rows need " + std::to_string(needed) + " bytes, "
                                    + std::to_string(bytes.size() - start) + " are there");

    QImage picture(width, height, QImage::Format_Mono);
    if (picture.isNull())
        throw std::invalid_argument("no memory for a bitmap of " + std::to_string(width) + " x "
                                    + std::to_string(height));
    // Format_Mono keeps the leftmost pixel in the top bit, as the bitmap does, and
    // colour 1 black, so the rows are copied as they are.
    picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const char* row = bytes.data() + start;
    // Rows are copied singly because QImage pads each to a multiple of four bytes: a row 48 pixels
    // wide is 6 bytes in the bitmap and 8 in the picture.
    for (int y = 0; y < height; ++y, row += rowBytes)
        std::memcpy(picture.scanLine(y), row, static_cast<std::size_t>(rowBytes));
    return picture;
}

QImage compiledInBitmap(const QString& resource)
{
    const QResource file(resource);
    if (!file.isValid())
        throw std::runtime_error("The picture " + resource.toStdString() + " is missing from the program");
    try {
        return readPortableBitmap(file.uncompressedData());
    } catch (const std::invalid_argument& fault) {
        throw std::runtime_error("The picture " + resource.toStdString() + " is damaged: " + fault.what());
    }
}

} // namespace siloma
