#pragma once
// Loading of the help text: a plain Windows-1251 file read whole, each time the
// help window opens.

#include <QByteArray>
#include <QString>

#if __has_include(<iconv.h>)
#define SILOMA_HAVE_ICONV 1
#else
#define SILOMA_HAVE_ICONV 0
#endif

namespace siloma {

// Reads fileName (relative names are looked up in the current directory) as
// Windows-1251 text. CR LF, a lone LF and a lone CR each end a line; the result
// has its lines joined by "\n", without a line end after the last line.
//
// Throws std::runtime_error, its what() in UTF-8, when the file cannot be read:
//   Cannot open file "<absolute path>". <the system's text for the error>
// with the system text's trailing blanks, line breaks and periods removed.
// Anything that is not a regular file (a folder, a pipe, a device) is such an
// error; it is detected without blocking and without reading from it.
QString loadHelpText(const QString& fileName);

// The text of a help file's bytes, as loadHelpText gives it: Windows-1251, every
// line end (CR LF, lone LF, lone CR) made "\n", none after the last line.
QString decodeHelpText(const QByteArray& bytes);

// The largest help file that is read; a bigger one is refused as "too large"
// rather than filling memory and the text box.
inline constexpr qint64 maxHelpTextBytes = 16 * 1024 * 1024;

#ifdef _WIN32
// Windows-1251 through the system's converter (code page 1251): the converter
// used on Windows, where Qt has none of its own. The one byte without a character
// (0x98) becomes U+FFFD, as with iconv.
QString decodeWindows1251WithSystem(const QByteArray& bytes);
#endif

#if SILOMA_HAVE_ICONV
// Windows-1251 through the C library's iconv: the converter used when Qt's own
// has no Windows-1251. The one byte without a character (0x98) becomes U+FFFD.
QString decodeWindows1251WithIconv(const QByteArray& bytes);
#endif

} // namespace siloma
