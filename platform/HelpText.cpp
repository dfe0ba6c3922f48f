/*
 * Turns a Windows-1251 help file into text whose lines are separated by "\n". The file is read
 * whole under a size limit, decoded by Qt's converter or, if Qt has none and iconv is built in, by
 * iconv, and then its line ends are unified. A file that cannot be opened or read, or a missing
 * converter, ends in a std::runtime_error; for the file it carries the absolute path and the
 * system's reason.
 */
#include "HelpText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

#if SILOMA_HAVE_ICONV
#include <iconv.h>
#endif

namespace siloma {
namespace {

// Works on the name alone, so it also serves for a file that does not exist; a relative name is
// resolved against the current directory.
QString absolutePathOf(const QString& fileName)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(fileName)));
}

// System texts end in ".", a line break or blanks on some systems; the message
// puts its own full stop after them.
QString trimSystemText(QString text)
{
    // "Access denied.\r\n" becomes "Access denied"; a text made only of these characters becomes
    // empty.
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
    // Both values go in through one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    const QString message = QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(absolutePathOf(fileName), trimSystemText(systemText));
    throw std::runtime_error(message.toUtf8().toStdString());
}

[[noreturn]] void throwCannotOpen(const QString& fileName, int error)
{
    // The text is in the locale's encoding (the C library's strerror).
    throwCannotOpen(fileName,
                    QString::fromLocal8Bit(std::generic_category().message(error).c_str()));
}

#if defined(Q_OS_UNIX)

// Closes the descriptor on every way out, throws included. It takes an already opened descriptor,
// and copying is barred because two owners would close it twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QByteArray readWholeFile(const QString& fileName)
{
    // Non-blocking, so that a pipe or a device named like the file cannot stall
    // the open; the type check below refuses them before anything is read.
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throwCannotOpen(fileName, errno);
    const FileDescriptor file(fd);

    struct stat info {};
    // Asks about the open descriptor, not the path, so the checks concern the very file that is
    // read even if the name is replaced meanwhile. errno is passed on before unwinding closes the
    // descriptor.
    if (::fstat(file.get(), &info) != 0)
        throwCannotOpen(fileName, errno);
    if (S_ISDIR(info.st_mode))
        throwCannotOpen(fileName, EISDIR);
    if (!S_ISREG(info.st_mode))
        throwCannotOpen(fileName, EINVAL);
    if (info.st_size > maxHelpTextBytes)
        throwCannotOpen(fileName, EFBIG);

    QByteArray bytes;
    // The size only saves reallocations; the loop reads to the end of the file, whatever its
    // length is by then.
    bytes.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR)
                continue;
            throwCannotOpen(fileName, errno);
        }
        bytes.append(buffer, static_cast<qsizetype>(got));
        if (bytes.size() > maxHelpTextBytes) // grown while being read
            throwCannotOpen(fileName, EFBIG);
    }
    return bytes;
}

#else

QByteArray readWholeFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.isDir())
        throwCannotOpen(fileName, EISDIR);
    // A missing file passes both checks and fails in open() below, which supplies the reason.
    if (info.exists() && !info.isFile())
        throwCannotOpen(fileName, EINVAL);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throwCannotOpen(fileName, file.errorString());
    if (file.size() > maxHelpTextBytes)
        throwCannotOpen(fileName, EFBIG);
    return file.readAll();
}

#endif

} // namespace

#if SILOMA_HAVE_ICONV
QString decodeWindows1251WithIconv(const QByteArray& bytes)
{
    // The byte order is named because plain "UTF-16" may put a byte order mark in front, which
    // would need one unit more than the text has.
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
        // iconv advances both pointers and both counts, and stops at a byte it cannot convert.
        // Bytes 41 98 42 give "A", then the replacement character written below, then "B" on the
        // next round.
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
    // Cuts off units that were never written when the loop ended early; after a full conversion
    // nothing is left to cut.
    text.truncate(text.size() - static_cast<qsizetype>(outLeft / sizeof(char16_t)));
    return text;
}
#endif

namespace {

QString decodeWindows1251(const QByteArray& bytes)
{
    // Whether Qt knows this encoding depends on how it was built, hence the validity check and the
    // fallback.
    QStringDecoder decoder("windows-1251");
    if (decoder.isValid())
        return decoder.decode(bytes);
#if SILOMA_HAVE_ICONV
    return decodeWindows1251WithIconv(bytes);
#else
    throw std::runtime_error("No Windows-1251 converter is available");
#endif
}

QString withNewlineLineEnds(QString text)
{
    // Pairs must go first: replacing lone CRs before them would turn each CR LF into two line
    // ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // Only one line end is dropped, so "a\n\n" keeps its empty last line as "a\n".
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
