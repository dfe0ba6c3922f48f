#include "IniFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace siloma {

namespace {

// ---- Lines of an INI text -------------------------------------------------------

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names match without regard to case and to the blanks around them.
bool sameName(std::string_view a, std::string_view b)
{
    a = trimBlanks(a);
    b = trimBlanks(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// What one line (without its line end) is to the profile functions.
struct LineInfo {
    enum class Kind { Blank, Header, Key, Other };
    Kind kind = Kind::Other;
    std::string_view name; // section or key name, trimmed
    // The value as the reader sees it (trimmed, quotes included), as offsets in the line.
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
};

LineInfo classifyLine(std::string_view line)
{
    LineInfo info;
    const std::string_view trimmed = trimBlanks(line);
    if (trimmed.empty()) {
        info.kind = LineInfo::Kind::Blank;
        return info;
    }
    if (trimmed.front() == '[') {
        // A header runs to its last ']'; without one the line is neither header nor key.
        const std::size_t close = trimmed.rfind(']');
        if (close != std::string_view::npos) {
            info.kind = LineInfo::Kind::Header;
            info.name = trimBlanks(trimmed.substr(1, close - 1));
        }
        return info;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return info;
    info.kind = LineInfo::Kind::Key;
    info.name = trimBlanks(line.substr(0, equals));
    std::size_t begin = equals + 1;
    std::size_t end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    if (begin == end)
        begin = end = equals + 1; // an empty value sits right after '='
    info.valueBegin = begin;
    info.valueEnd = end;
    return info;
}

std::string valueTextOf(std::string_view line, const LineInfo& info)
{
    std::string_view value = line.substr(info.valueBegin, info.valueEnd - info.valueBegin);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kMaxValueText));
}

// Finds the value text of one key, fed one line after another; stops as soon as the
// answer is known, so that a reader need not look at the rest of the file.
class ValueFinder {
public:
    ValueFinder(std::string_view section, std::string_view key) : section_(section), key_(key) {}

    // Takes the next line without its line end; true once the answer is known.
    bool take(std::string_view line)
    {
        if (firstLine_) {
            firstLine_ = false;
            if (line.starts_with(kUtf8Bom))
                line.remove_prefix(kUtf8Bom.size());
        }
        const LineInfo info = classifyLine(line);
        if (info.kind == LineInfo::Kind::Header) {
            if (inSection_)
                done_ = true; // only the first matching section counts
            else if (sameName(info.name, section_))
                inSection_ = true;
        } else if (info.kind == LineInfo::Kind::Key && inSection_ && sameName(info.name, key_)) {
            value_ = valueTextOf(line, info);
            done_ = true;
        }
        return done_;
    }

    bool done() const { return done_; }
    std::string value() const { return value_; }

private:
    std::string_view section_;
    std::string_view key_;
    bool firstLine_ = true;
    bool inSection_ = false;
    bool done_ = false;
    std::string value_;
};

// Cuts bytes arriving in pieces into lines and hands them to a ValueFinder; holds
// only the unfinished line between pieces. CR and LF each end a line: a CR LF thus
// gives an extra empty line, which reads the same as none.
class LineFeeder {
public:
    explicit LineFeeder(ValueFinder& finder) : finder_(finder) {}

    // True once the finder has its answer.
    bool feed(std::string_view data)
    {
        while (!data.empty()) {
            const std::size_t end = data.find_first_of("\r\n");
            if (end == std::string_view::npos) {
                pending_.append(data);
                return false;
            }
            std::string_view line = data.substr(0, end);
            if (!pending_.empty()) {
                pending_.append(line);
                line = pending_;
            }
            if (finder_.take(line))
                return true;
            pending_.clear();
            data.remove_prefix(end + 1);
        }
        return false;
    }

    // The end of the bytes: the last line may lack its line end.
    void finish()
    {
        if (!pending_.empty() && !finder_.done())
            finder_.take(pending_);
        pending_.clear();
    }

    // Drops an unfinished line (the bytes were cut short, not ended).
    void discardPending() { pending_.clear(); }

private:
    ValueFinder& finder_;
    std::string pending_;
};

// One line of a whole text: [begin, end) is its content, next the start of the line after.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

LineSpan lineAt(std::string_view text, std::size_t pos)
{
    LineSpan span;
    span.begin = pos;
    span.end = text.find_first_of("\r\n", pos);
    if (span.end == std::string_view::npos)
        span.end = text.size();
    span.next = span.end;
    if (span.next < text.size()) {
        if (text[span.next] == '\r' && span.next + 1 < text.size() && text[span.next + 1] == '\n')
            span.next += 2;
        else
            span.next += 1;
    }
    return span;
}

// The line end the text itself uses first, LF when it has none.
std::string_view lineEndOf(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos || text[end] == '\n')
        return "\n";
    if (end + 1 < text.size() && text[end + 1] == '\n')
        return "\r\n";
    return "\r";
}

// The change that sets key in section to valueText: `removed` bytes at `at` give way
// to `inserted`. Kept apart from the bytes so that a writer need not copy the file.
struct ProfileEdit {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::string inserted;
};

ProfileEdit profileEditFor(std::string_view fileBytes, std::string_view section, std::string_view key,
                           std::string_view valueText)
{
    const std::string_view lineEnd = lineEndOf(fileBytes);
    const std::size_t start = fileBytes.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;

    bool inSection = false;
    LineSpan lastFilled; // the section's last non-blank line, its header at first
    for (std::size_t pos = start; pos < fileBytes.size();) {
        const LineSpan span = lineAt(fileBytes, pos);
        pos = span.next;
        const std::string_view line = fileBytes.substr(span.begin, span.end - span.begin);
        const LineInfo info = classifyLine(line);
        if (info.kind == LineInfo::Kind::Header) {
            if (inSection)
                break;
            if (sameName(info.name, section)) {
                inSection = true;
                lastFilled = span;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (info.kind == LineInfo::Kind::Key && sameName(info.name, key))
            return {span.begin + info.valueBegin, info.valueEnd - info.valueBegin, std::string(valueText)};
        if (info.kind != LineInfo::Kind::Blank)
            lastFilled = span;
    }

    ProfileEdit edit;
    edit.at = inSection ? lastFilled.next : fileBytes.size();
    // A line that ends the file without a line end gets one before anything follows it.
    const bool lastLineOpen = inSection ? lastFilled.next == lastFilled.end
                                        : fileBytes.size() > start && fileBytes.back() != '\n' && fileBytes.back() != '\r';
    if (lastLineOpen)
        edit.inserted.append(lineEnd);
    if (!inSection)
        edit.inserted.append("[").append(section).append("]").append(lineEnd);
    edit.inserted.append(key).append("=").append(valueText).append(lineEnd);
    return edit;
}

// ---- Files ---------------------------------------------------------------------

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// read() that retries when interrupted; -1 on error, 0 at the end.
ssize_t readSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Opens a file for reading without waiting on a FIFO or a device; only a regular
// file is worth reading, everything else reads as empty.
FileDescriptor openRegularForReading(const std::string& fileName)
{
    FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return FileDescriptor();
    return fd;
}

std::string readValueText(const std::string& fileName, std::string_view section, std::string_view key)
{
    const FileDescriptor fd = openRegularForReading(fileName);
    if (!fd.valid())
        return {};
    ValueFinder finder(section, key);
    LineFeeder feeder(finder);
    std::vector<char> chunk(64 * 1024);
    std::size_t total = 0;
    while (total < kMaxSettingsRead) {
        const ssize_t n = readSome(fd.get(), chunk.data(), std::min(chunk.size(), kMaxSettingsRead - total));
        if (n < 0)
            return {};
        if (n == 0) {
            feeder.finish();
            return finder.value();
        }
        total += static_cast<std::size_t>(n);
        if (feeder.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n))))
            return finder.value();
    }
    // The limit is reached: a line cut there is no line of the file, unless the file ends there.
    char probe = 0;
    if (readSome(fd.get(), &probe, 1) != 0)
        feeder.discardPending();
    feeder.finish();
    return finder.value();
}

std::string directoryPartWithSlash(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path a write must replace: symbolic links followed to their final target, which
// may not exist yet. nullopt when the links cannot be followed.
std::optional<std::string> resolveLinks(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return errno == ENOENT ? std::optional<std::string>(path) : std::nullopt;
        if (!S_ISLNK(status.st_mode))
            return path;
        std::vector<char> target(PATH_MAX);
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return std::nullopt;
        const std::string link(target.data(), static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : directoryPartWithSlash(path) + link;
    }
    return std::nullopt; // a loop of links
}

// The current content of the file to be replaced, with its mode and owner.
struct ExistingFile {
    bool exists = false;
    std::string content;
    struct stat status {};
};

// Reads the file as a writer needs it: whole, and it must be a regular file that this
// process may both read and write (a read-only file is not replaced).
std::optional<ExistingFile> readForRewrite(const std::string& path)
{
    ExistingFile file;
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return file;
        return std::nullopt;
    }
    if (::fstat(fd.get(), &file.status) != 0 || !S_ISREG(file.status.st_mode))
        return std::nullopt;
    file.exists = true;
    file.content.reserve(static_cast<std::size_t>(file.status.st_size));
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const ssize_t n = readSome(fd.get(), chunk.data(), chunk.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return file;
        file.content.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

// A new file beside a path, with a name of its own and mode 0666 less the umask like
// any new file of the process; removed again unless it has been renamed over the path.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& path)
    {
        static std::atomic<unsigned> counter{0};
        const std::size_t slash = path.rfind('/');
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string prefix =
            directoryPartWithSlash(path) + "." + base + ".tmp-" + std::to_string(::getpid()) + "-";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = prefix + std::to_string(counter++);
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                name_ = std::move(name);
                fd_ = fd;
                return;
            }
            if (errno != EEXIST)
                return;
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.empty())
            ::unlink(name_.c_str());
    }

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Closes the file; a late write error can show here.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

    // Puts the file in place of path; from then on it is no longer temporary.
    bool renameOver(const std::string& path)
    {
        if (::rename(name_.c_str(), path.c_str()) != 0)
            return false;
        name_.clear();
        return true;
    }

private:
    std::string name_;
    int fd_ = -1;
};

// Best effort: a rename is durable once its directory is synced.
void syncDirectoryOf(const std::string& path)
{
    const std::string directory = directoryPartWithSlash(path);
    FileDescriptor fd(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

// An exclusive lock on the folder of path, waited for at most kFolderLockWaitMs; the
// descriptor that holds it, or -1 when the folder cannot be locked (in time).
int lockFolderOf(const std::string& path)
{
    const std::string directory = directoryPartWithSlash(path);
    FileDescriptor fd(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFolderLockWaitMs);
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fd.release();
}

// Replaces the file at path (no link) by its content with key set to valueText.
// Either the whole new content is in place or the file is as it was; false on failure.
bool rewriteWithValue(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view valueText)
{
    const std::optional<ExistingFile> existing = readForRewrite(path);
    if (!existing)
        return false;
    const std::string_view bytes = existing->content;
    const ProfileEdit edit = profileEditFor(bytes, section, key, valueText);

    TemporaryFile temporary(path);
    if (!temporary.valid())
        return false;
    if (existing->exists) {
        const struct stat& status = existing->status;
        if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
            if (::fchown(temporary.fd(), status.st_uid, status.st_gid) != 0) {
                // Keeping the owner is best effort: only a privileged process can give files away.
            }
        }
        if (::fchmod(temporary.fd(), status.st_mode & 07777) != 0)
            return false;
    }
    const bool written = writeAll(temporary.fd(), bytes.substr(0, edit.at))
                         && writeAll(temporary.fd(), edit.inserted)
                         && writeAll(temporary.fd(), bytes.substr(edit.at + edit.removed));
    if (!written || ::fsync(temporary.fd()) != 0 || !temporary.close() || !temporary.renameOver(path))
        return false;
    syncDirectoryOf(path);
    return true;
}

} // namespace

// ---- Profile text ----------------------------------------------------------------

std::string profileValueText(std::string_view fileBytes, std::string_view section, std::string_view key)
{
    ValueFinder finder(section, key);
    LineFeeder feeder(finder);
    if (!feeder.feed(fileBytes))
        feeder.finish();
    return finder.value();
}

std::optional<std::int32_t> profileTextToInt(std::string_view text)
{
    std::string replaced;
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        replaced = "$";
        replaced.append(text.substr(2));
        text = replaced;
    }
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;

    if (hex) {
        if (text.size() > 8)
            return std::nullopt;
        std::uint32_t pattern = 0;
        for (const char c : text) {
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
            pattern = pattern * 16 + digit;
        }
        // The pattern is taken as is, so $FFFFFFFF is -1 and -$80000000 wraps to itself.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit)
            return std::nullopt;
    }
    const auto magnitude = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

std::string profileWithValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                             std::string_view valueText)
{
    const ProfileEdit edit = profileEditFor(fileBytes, section, key, valueText);
    std::string result;
    result.reserve(fileBytes.size() - edit.removed + edit.inserted.size());
    result.append(fileBytes.substr(0, edit.at));
    result.append(edit.inserted);
    result.append(fileBytes.substr(edit.at + edit.removed));
    return result;
}

// ---- IniFile ---------------------------------------------------------------------

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

IniFile::~IniFile()
{
    if (folderLock_ >= 0)
        ::close(folderLock_); // releases the lock
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    try {
        return profileTextToInt(readValueText(fileName_, section, key)).value_or(defaultValue);
    } catch (...) {
        return defaultValue; // reading never fails, not even short of memory
    }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    bool written = false;
    try {
        const std::optional<std::string> path = resolveLinks(fileName_);
        if (path) {
            if (!folderLockTried_) {
                folderLockTried_ = true;
                folderLock_ = lockFolderOf(*path);
            }
            written = rewriteWithValue(*path, section, key, std::to_string(value));
        }
    } catch (const std::exception&) {
        written = false; // e.g. short of memory: the file has not been touched
    }
    if (!written)
        throw std::runtime_error("Unable to write to " + fileName_);
}

} // namespace siloma
