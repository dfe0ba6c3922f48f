// Help file bytes in, the text of the help window out: no CR survives, the text
// has one line per line of the file, ASCII bytes stay themselves, every other
// byte but 0x98 (the one Windows-1251 leaves unassigned) becomes a real character
// (the one the C library's converter gives), and the loader, reading the same
// bytes from a file, gives the same text.
#include "HelpText.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool isLineEndByte(std::uint8_t b)
{
    return b == '\r' || b == '\n';
}

// CR LF, a lone CR and a lone LF each end one line.
qsizetype countLineEnds(const std::uint8_t* data, std::size_t size)
{
    qsizetype ends = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n')))
            ++ends;
    }
    return ends;
}

// A file for the run's inputs, in a private folder of its own under TMPDIR
// (run-fuzzer.sh points it at its scratch folder, which it removes): the loader
// opens it by its path as it opens any help file. (A memory file named through
// /proc/self/fd is no such file: the loader follows links as the settings file
// does, by their text, and that text names no file.)
struct ScratchFile {
    std::string folder;
    std::string path;
    QString name;
};

const ScratchFile& scratchFile()
{
    static const ScratchFile file = [] {
        ScratchFile made;
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/siloma-help-fuzz-XXXXXX";
        require(::mkdtemp(pattern.data()) != nullptr);
        made.folder = pattern;
        made.path = made.folder + "/Help.txt";
        made.name = QString::fromStdString(made.path);
        return made;
    }();
    return file;
}

void putInScratchFile(const QByteArray& bytes)
{
    const int fd = ::open(scratchFile().path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(fd >= 0);
    require(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size());
    require(::close(fd) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = siloma::decodeHelpText(bytes);

    require(!text.contains(u'\r'));
    // Lines are joined by "\n" and the last line end gives none.
    const bool endsWithLineEnd = size > 0 && isLineEndByte(data[size - 1]);
    require(text.count(u'\n') == countLineEnds(data, size) - (endsWithLineEnd ? 1 : 0));

#if SILOMA_HAVE_ICONV
    const QString reference = siloma::decodeWindows1251WithIconv(bytes);
    require(reference.size() == bytes.size());
#endif
    // Byte by byte: every byte that is no line end gives exactly one character.
    qsizetype at = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (isLineEndByte(b)) {
            if (b == '\r' && i + 1 < size && data[i + 1] == '\n')
                ++i;
            if (i + 1 < size) {
                require(at < text.size() && text.at(at) == u'\n');
                ++at;
            }
            continue;
        }
        require(at < text.size());
        const char16_t c = text.at(at++).unicode();
        if (b < 0x80) {
            require(c == b);
        } else if (b != 0x98) {
            require(c >= 0x80 && c != 0xFFFD);
#if SILOMA_HAVE_ICONV
            require(c == reference.at(static_cast<qsizetype>(i)).unicode());
#endif
        } else {
            require(c != u'\n');
        }
    }
    require(at == text.size());

    putInScratchFile(bytes);
    require(siloma::loadHelpText(scratchFile().name) == text);
    return 0;
}
