#pragma once
// Portable bitmaps (Netpbm's binary "P4" form): one bit a pixel, 1 = black,
// rows padded to whole bytes, after a text header of width and height. The
// pictures compiled into the program are kept in this form because reading it is
// copying bits: nothing to decode and no image reader to load before the main
// window's first paint.

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace siloma {

// The picture in bytes: a Format_Mono image with the colour table {white, black}.
// The header is "P4", whitespace, the width, whitespace, the height and one
// whitespace character; whitespace may hold comments from '#' to the end of the
// line. Bytes after the picture's rows are ignored. Throws std::invalid_argument,
// naming what is wrong, for any other header, a width or height outside 1..32767,
// or fewer bytes than the rows need.
QImage readPortableBitmap(QByteArrayView bytes);

// The portable bitmap compiled into the program as `resource` (":/name.pbm").
// Throws std::runtime_error, naming the resource, if it is missing or malformed.
QImage compiledInBitmap(const QString& resource);

} // namespace siloma
