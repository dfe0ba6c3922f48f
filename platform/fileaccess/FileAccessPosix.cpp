// The file operations on POSIX systems.

#include "FileAccess.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace siloma::files {

namespace {

std::string directoryPartWithSlash(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int openFolderOf(const std::string& path)
{
    const std::string folder = directoryPartWithSlash(path);
    return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The write bit that applies to this process; root, whom the kernel lets write
// anyway, is held to the file's write bits like everyone else, so that a
// read-only file stays read-only.
bool writeBitAllows(const struct stat& status)
{
    const uid_t user = ::geteuid();
    if (user == 0)
        return (status.st_mode & 0222) != 0;
    if (status.st_uid == user)
        return (status.st_mode & S_IWUSR) != 0;
    return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0; // the kernel decides which applies
}

bool processHasGroup(gid_t group)
{
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

OpenResult openRegular(const std::string& path, int flags)
{
    OpenResult result;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT ? OpenStatus::Missing : OpenStatus::Failed;
        return result;
    }
    File file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return result;
    result.status = OpenStatus::Opened;
    result.file = std::move(file);
    return result;
}

} // namespace

std::string nameInCurrentFolder(std::string_view name)
{
    return "./" + std::string(name);
}

// ---- File ----------------------------------------------------------------------

File::File(Handle handle) : handle_(handle) {}

File::~File()
{
    if (handle_ >= 0)
        ::close(handle_);
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (handle_ >= 0)
            ::close(handle_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

bool File::isOpen() const
{
    return handle_ >= 0;
}

long long File::read(char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(handle_, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool File::readToEnd(std::string& bytes)
{
    struct stat status {};
    if (::fstat(handle_, &status) == 0 && status.st_size > 0)
        bytes.reserve(bytes.size() + static_cast<std::size_t>(status.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const long long n = read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

bool File::writeAt(std::uint64_t offset, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::pwrite(handle_, data.data(), data.size(), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool File::resize(std::uint64_t size)
{
    return ::ftruncate(handle_, static_cast<off_t>(size)) == 0;
}

bool File::sync()
{
    return ::fsync(handle_) == 0;
}

std::optional<FileFacts> File::facts() const
{
    struct stat status {};
    if (::fstat(handle_, &status) != 0)
        return std::nullopt;
    FileFacts facts;
    facts.size = static_cast<std::uint64_t>(status.st_size);
    facts.ownedByProcess = status.st_uid == ::geteuid() && (::geteuid() == 0 || processHasGroup(status.st_gid));
    facts.singleLink = status.st_nlink == 1;
    facts.replaceable = true;
    facts.writeAllowed = writeBitAllows(status);
    return facts;
}

// ---- Opening -------------------------------------------------------------------

OpenResult openForReading(const std::string& path)
{
    return openRegular(path, O_RDONLY);
}

OpenResult openForUpdate(const std::string& path)
{
    OpenResult result = openRegular(path, O_RDWR);
    if (result.status == OpenStatus::Opened) {
        const std::optional<FileFacts> facts = result.file.facts();
        if (!facts || !facts->writeAllowed)
            return {OpenStatus::Failed, File()};
    }
    return result;
}

std::optional<std::string> resolveLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0)
            return errno == ENOENT ? std::optional<std::string>(current) : std::nullopt;
        if (!S_ISLNK(status.st_mode))
            return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return std::nullopt;
        target.resize(static_cast<std::size_t>(n));
        current = target.front() == '/' ? target : directoryPartWithSlash(current) + target;
    }
    return std::nullopt; // a loop of links
}

// ---- Replacing -----------------------------------------------------------------

bool folderTakesNewFiles(const std::string& path)
{
    const std::string folder = directoryPartWithSlash(path);
    return ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

namespace {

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

    bool writeAll(std::string_view data)
    {
        while (!data.empty()) {
            const ssize_t n = ::write(fd_, data.data(), data.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Syncs and closes the file; a late write error can show here.
    bool finish() { return ::fsync(fd_) == 0 && ::close(std::exchange(fd_, -1)) == 0; }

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

// Best effort: a rename is durable once its folder is synced.
void syncFolderOf(const std::string& path)
{
    const int fd = openFolderOf(path);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool replaceWhole(const std::string& path, const std::vector<std::string_view>& pieces, const File* existing)
{
    TemporaryFile temporary(path);
    if (!temporary.valid())
        return false;
    if (existing != nullptr) {
        struct stat status {};
        if (::fstat(existing->nativeHandle(), &status) != 0)
            return false;
        if (status.st_gid != ::getegid() && ::fchown(temporary.fd(), static_cast<uid_t>(-1), status.st_gid) != 0)
            return false;
        if (::fchmod(temporary.fd(), status.st_mode & 07777) != 0)
            return false;
    }
    for (const std::string_view piece : pieces) {
        if (!temporary.writeAll(piece))
            return false;
    }
    if (!temporary.finish() || !temporary.renameOver(path))
        return false;
    syncFolderOf(path);
    return true;
}

// ---- Folder lock ---------------------------------------------------------------

FolderLock::~FolderLock()
{
    if (handle_ >= 0)
        ::close(handle_); // releases the lock
}

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        if (handle_ >= 0)
            ::close(handle_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

FolderLock FolderLock::acquireFor(const std::string& path, std::chrono::milliseconds wait)
{
    FolderLock lock;
    const int fd = openFolderOf(path);
    if (fd < 0)
        return lock;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return lock;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    lock.handle_ = fd;
    return lock;
}

bool FolderLock::held() const
{
    return handle_ >= 0;
}

// ---- Whole files ---------------------------------------------------------------

WholeFile readWholeRegularFile(const std::string& path, std::uint64_t maxBytes)
{
    WholeFile result;
    // The C library's text, in the locale's encoding, which is UTF-8 where Qt 6 runs.
    const auto fail = [&result](int error) {
        result.bytes.clear();
        result.systemText = std::generic_category().message(error);
        return std::move(result);
    };
    // Non-blocking, so that a pipe or a device named like the file cannot stall the
    // open; the type check below refuses them before anything is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    const File file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return fail(errno);
    if (S_ISDIR(status.st_mode))
        return fail(EISDIR);
    if (!S_ISREG(status.st_mode))
        return fail(EINVAL);
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
        return fail(EFBIG);
    result.bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        result.bytes.append(chunk, static_cast<std::size_t>(got));
        if (result.bytes.size() > maxBytes) // grown while being read
            return fail(EFBIG);
    }
    result.read = true;
    return result;
}

} // namespace siloma::files
