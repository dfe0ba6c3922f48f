/*
 * Loads a help text: reads the whole file, decodes it from Windows-1251 to UTF-16 and turns its
 * line ends into plain newlines. The decoder is Qt's own if it has one for this encoding, else the
 * one chosen at compile time, Windows' or iconv's. decodeHelpText does the last two steps alone,
 * for bytes already in memory. A file that cannot be read, or a missing converter, ends in
 * std::runtime_error.
 */
#include "HelpText.h"

#include "WholeFiles.h"

#include <QByteArray>
#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if SILOMA_HAVE_ICONV
#include <iconv.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace siloma {
namespace {

QString absolutePathOf(const QString& fileName)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(fileName)));
}

// System texts end in ".", a line break or blanks on some systems; the message
// puts its own full stop after them.
QString trimSystemText(QString text)
{
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (c != u'.' && c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            break;
        --end;
    }
    text.truncate(end);
    return text;
}

[[noreturn]] void throwCannotOpen(const QString& fileName, const QString& systemText)
{
    // Both values go into one arg() call, so a "%2" inside the path is left as it is.
    const QString message =
        QStringLiteral("Cannot open file \"%1\". %2").arg(absolutePathOf(fileName), trimSystemText(systemText));
    throw std::runtime_error(message.toUtf8().toStdString());
}

QByteArray readWholeFile(const QString& fileName)
{
    // A file that another program is saving is refused, not shown half written.
    files::WholeFile file = files::readWholeRegularFile(fileName.toUtf8().toStdString(),
                                                        static_cast<std::uint64_t>(maxHelpTextBytes),
                                                        files::WhileReading::KeepWritersOut);
    if (file.status != files::WholeFile::Status::Read)
        throwCannotOpen(fileName, QString::fromStdString(file.systemText));
    return QByteArray::fromStdString(file.bytes);
}

} // namespace

#if SILOMA_HAVE_ICONV
QString decodeWindows1251WithIconv(const QByteArray& bytes)
{
    // Naming the byte order keeps iconv from writing a byte order mark, which would take up a unit
    // of a buffer sized for the text alone.
    const iconv_t cd = ::iconv_open("UTF-16LE", "WINDOWS-1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("No Windows-1251 converter is available");
    // Every Windows-1251 byte becomes one UTF-16 unit.
    QString text(bytes.size(), Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* out = reinterpret_cast<char*>(text.data());
    size_t outLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
    while (inLeft > 0) {
        // On a byte it cannot convert, iconv stops with in and out already moved past the good
        // ones. For the bytes 41 98 42 it writes A and stops at 98; U+FFFD takes that place and
        // the next round converts 42.
        if (::iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ || outLeft < sizeof(char16_t)) // the one byte with no character
            break;
        const char16_t replacement = 0xFFFD;
        std::memcpy(out, &replacement, sizeof replacement);
        out += sizeof replacement;
        outLeft -= sizeof replacement;
        ++in;
        --inLeft;
    }
    ::iconv_close(cd);
    // outLeft counts bytes, two to a unit; after a full conversion it is 0 and nothing is cut off.
    text.truncate(text.size() - static_cast<qsizetype>(outLeft / sizeof(char16_t)));
    return text;
}
#endif

#ifdef _WIN32
QString decodeWindows1251WithSystem(const QByteArray& bytes)
{
    // Every Windows-1251 byte becomes one UTF-16 unit. Converted in pieces that
    // an int can count.
    QString text(bytes.size(), Qt::Uninitialized);
    constexpr qsizetype piece = 1 << 30;
    // Pieces may be cut anywhere, since no character spans two bytes: 2^30 + 5 bytes go as 2^30
    // and then 5.
    for (qsizetype done = 0; done < bytes.size(); done += piece) {
        const int length = static_cast<int>(std::min(piece, bytes.size() - done));
        const int written = ::MultiByteToWideChar(1251, 0, bytes.constData() + done, length,
                                                  reinterpret_cast<wchar_t*>(text.data() + done), length);
        if (written != length)
            throw std::runtime_error("No Windows-1251 converter is available");
    }
    // With no flags set, the system converts 0x98 without failing, so it is replaced afterwards,
    // giving the same character as the iconv path.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) == 0x98)
            text[i] = QChar(0xFFFD);
    }
    return text;
}
#endif

namespace {

QString decodeWindows1251(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1251");
    if (decoder.isValid())
        return decoder.decode(bytes);
#ifdef _WIN32
    return decodeWindows1251WithSystem(bytes);
#elif SILOMA_HAVE_ICONV
    return decodeWindows1251WithIconv(bytes);
#else
    throw std::runtime_error("No Windows-1251 converter is available");
#endif
}

QString withNewlineLineEnds(QString text)
{
    // Pairs go first: if lone returns were replaced before them, "a\r\nb" would become "a\n\nb"
    // and gain an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // Only one final newline goes, so a text ending in two keeps one.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace

QString decodeHelpText(const QByteArray& bytes)
{
    return withNewlineLineEnds(decodeWindows1251(bytes));
}

QString loadHelpText(const QString& fileName)
{
    return decodeHelpText(readWholeFile(fileName));
}

} // namespace siloma
