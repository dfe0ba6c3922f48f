// The file operations on POSIX systems (Linux: the paths are walked with O_PATH).

#include "FileAccess.h"
#include "FileAccessInternal.h"
#include "FileAccessSeam.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <system_error>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace siloma::files {

// Reaches the parts of a place that only the file access knows.
struct PlaceAccess {
    static int folder(const Place& place) { return place.folder_; }
    static bool folderReadable(const Place& place) { return place.folderReadable_; }
    static void set(Place& place, int folder, bool readable, std::string folderText, std::string name)
    {
        place.folder_ = folder;
        place.folderReadable_ = readable;
        place.folderText_ = std::move(folderText);
        place.name_ = std::move(name);
    }
};

namespace {

#ifdef O_PATH
constexpr int kPathOnly = O_PATH;
#else
constexpr int kPathOnly = O_RDONLY;
#endif

constexpr int kMaxLinks = 40; // as the kernel allows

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

// The rule of fs.protected_symlinks=1: in a folder that is sticky and writable by
// everyone, a link is followed only when it belongs to the process's user or to the
// folder's owner.
bool mayFollowLink(const struct stat& link, const struct stat& folder)
{
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The rule of fs.protected_hardlinks=1 seen from the writer: in a folder that is
// sticky and writable by everyone, another user may have given one of the
// learner's files a second name (where the system does not forbid it), so a file
// with more than one name there is written only when the folder is the writer's own.
bool mayWriteLinkedFile(const struct stat& file, const struct stat& folder)
{
    if (file.st_nlink <= 1 || (folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return folder.st_uid == ::geteuid();
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// A folder on the way, opened for reading where the process may read it (so that it
// can be synced and locked), else for its path only.
int openFolderAt(int at, const char* name, bool& readable)
{
    int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    readable = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = ::openat(at, name, kPathOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

std::deque<std::string> componentsOf(std::string_view path)
{
    std::deque<std::string> parts;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string_view::npos)
            end = path.size();
        parts.emplace_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

// The link at name in folder, if it may be followed: its target; nullopt otherwise,
// with errno saying why (ENOTDIR when name is no link: a file where a folder was meant).
// The link is opened itself, so that the owner checked is the owner of the link read.
std::optional<std::string> followableLink(int folder, const std::string& name)
{
    const Descriptor link(::openat(folder, name.c_str(), kPathOnly | O_NOFOLLOW | O_CLOEXEC));
    struct stat linkStatus {};
    struct stat folderStatus {};
    if (link.get() < 0 || ::fstat(link.get(), &linkStatus) != 0 || ::fstat(folder, &folderStatus) != 0)
        return std::nullopt;
    if (!S_ISLNK(linkStatus.st_mode)) {
        errno = ENOTDIR;
        return std::nullopt;
    }
    if (!mayFollowLink(linkStatus, folderStatus)) {
        errno = EACCES; // as the kernel refuses it with fs.protected_symlinks=1
        return std::nullopt;
    }
    std::string target(PATH_MAX, '\0');
#ifdef O_PATH
    const ssize_t n = ::readlinkat(link.get(), "", target.data(), target.size());
#else
    const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
#endif
    if (n < 0)
        return std::nullopt;
    if (n == 0 || static_cast<std::size_t>(n) >= target.size()) {
        errno = n == 0 ? ENOENT : ENAMETOOLONG;
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(n));
    return target;
}

// A failed open, with why: the system's error code, or one of its codes for what
// the walk refuses by itself. Taken before anything on the way back can change errno.
OpenResult failedWith(OpenResult result, int error)
{
    result.error = error;
    return result;
}

// Walks path one name at a time from the current folder (or the root), following
// links as the kernel would with fs.protected_symlinks=1, and opens the final name
// with flags. Nothing is looked up twice: each step starts from the folder the
// step before opened.
OpenResult openFollowing(const std::string& path, int flags)
{
    OpenResult result;
    if (path.empty())
        return failedWith(std::move(result), ENOENT);
    std::deque<std::string> pending = componentsOf(path);
    bool readable = false;
    Descriptor folder(openFolderAt(AT_FDCWD, path.front() == '/' ? "/" : ".", readable));
    std::string folderText = path.front() == '/' ? "/" : "";
    if (path.front() == '/')
        pending.pop_front(); // the empty name before the first "/"
    int links = 0;
    while (!pending.empty()) {
        if (folder.get() < 0)
            return failedWith(std::move(result), errno);
        const std::string name = std::move(pending.front());
        pending.pop_front();
        const bool last = pending.empty();
        if (name.empty() || name == "." || name == "..") {
            if (last)
                return failedWith(std::move(result), EISDIR); // the path names a folder
            if (name == "..") {
                bool parentReadable = false;
                folder.reset(openFolderAt(folder.get(), "..", parentReadable));
                readable = parentReadable;
                folderText += "../";
            }
            continue;
        }
        if (!last) {
            bool nextReadable = false;
            const int next = openFolderAt(folder.get(), name.c_str(), nextReadable);
            if (next >= 0) {
                folder.reset(next);
                readable = nextReadable;
                folderText += name + "/";
                continue;
            }
            if (errno == ENOENT) {
                result.status = OpenStatus::Missing; // no folder: no place either
                return failedWith(std::move(result), ENOENT);
            }
            if (errno != ELOOP && errno != ENOTDIR)
                return failedWith(std::move(result), errno);
        } else {
            // A folder, a pipe or a device is not opened at all: opening some devices
            // (a tape, a modem) does something by itself.
            struct stat seen {};
            const bool present = ::fstatat(folder.get(), name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0;
            if (present && !S_ISREG(seen.st_mode) && !S_ISLNK(seen.st_mode))
                return failedWith(std::move(result), S_ISDIR(seen.st_mode) ? EISDIR : EINVAL);
            const int fd = ::openat(folder.get(), name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0) {
                File file(fd);
                struct stat status {};
                if (::fstat(fd, &status) != 0)
                    return failedWith(std::move(result), errno);
                if (!S_ISREG(status.st_mode))
                    return failedWith(std::move(result), S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
                if (present && (status.st_dev != seen.st_dev || status.st_ino != seen.st_ino))
                    return failedWith(std::move(result), EAGAIN); // replaced between the look and the open
                result.status = OpenStatus::Opened;
                result.file = std::move(file);
                PlaceAccess::set(result.place, folder.release(), readable, std::move(folderText), name);
                return result;
            }
            if (errno == ENOENT) {
                result.status = OpenStatus::Missing;
                PlaceAccess::set(result.place, folder.release(), readable, std::move(folderText), name);
                return failedWith(std::move(result), ENOENT);
            }
            if (errno != ELOOP && errno != EMLINK)
                return failedWith(std::move(result), errno);
        }
        // A symbolic link (or not a folder, which the link check refuses).
        const std::optional<std::string> target = followableLink(folder.get(), name);
        if (!target)
            return failedWith(std::move(result), errno);
        if (++links > kMaxLinks)
            return failedWith(std::move(result), ELOOP);
        std::deque<std::string> parts = componentsOf(*target);
        if (target->front() == '/') {
            parts.pop_front();
            folder.reset(openFolderAt(AT_FDCWD, "/", readable));
            folderText = "/";
        }
        pending.insert(pending.begin(), parts.begin(), parts.end());
    }
    return failedWith(std::move(result), ENOENT);
}

} // namespace

std::string nameInCurrentFolder(std::string_view name)
{
    return "./" + std::string(name);
}

// ---- Shared steps --------------------------------------------------------------

void detail::closeHandle(File::Handle handle)
{
    ::close(handle);
}

std::optional<std::uint64_t> detail::sizeOf(File::Handle handle)
{
    struct stat status {};
    if (::fstat(handle, &status) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

void detail::releaseLock(FolderLock::Handle handle)
{
    ::close(handle); // releases the lock
}

// ---- Place ---------------------------------------------------------------------

Place::~Place()
{
    if (folder_ >= 0)
        ::close(folder_);
}

Place::Place(Place&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      folderReadable_(other.folderReadable_),
      folderText_(std::move(other.folderText_)),
      name_(std::move(other.name_))
{
}

Place& Place::operator=(Place&& other) noexcept
{
    if (this != &other) {
        if (folder_ >= 0)
            ::close(folder_);
        folder_ = std::exchange(other.folder_, -1);
        folderReadable_ = other.folderReadable_;
        folderText_ = std::move(other.folderText_);
        name_ = std::move(other.name_);
    }
    return *this;
}

bool Place::known() const
{
    return folder_ >= 0;
}

std::string Place::path() const
{
    return pathBeside(name_);
}

std::string Place::pathBeside(std::string_view name) const
{
    return (folderText_.empty() ? std::string("./") : folderText_) + std::string(name);
}

// ---- File ----------------------------------------------------------------------

long long File::read(char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(handle_, buffer, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool File::writeAt(std::uint64_t offset, std::string_view data)
{
    if (seam::fails(seam::Step::WriteAt)) {
        errno = ENOSPC;
        return false;
    }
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
    if (seam::fails(seam::Step::Resize))
        return false;
    return ::ftruncate(handle_, static_cast<off_t>(size)) == 0;
}

bool File::sync()
{
    if (seam::fails(seam::Step::Sync))
        return false;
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
    return openFollowing(path, O_RDONLY);
}

OpenResult openForUpdate(const std::string& path)
{
    OpenResult result = openFollowing(path, O_RDWR);
    if (result.status == OpenStatus::Opened) {
        const std::optional<FileFacts> facts = result.file.facts();
        struct stat file {};
        struct stat folder {};
        if (!facts || !facts->writeAllowed || ::fstat(result.file.nativeHandle(), &file) != 0
            || ::fstat(PlaceAccess::folder(result.place), &folder) != 0 || !mayWriteLinkedFile(file, folder))
            return {OpenStatus::Failed, File(), Place(), EACCES};
    }
    return result;
}

bool stillNames(const Place& place, const File& file)
{
    struct stat named {};
    struct stat opened {};
    return place.known()
           && ::fstatat(PlaceAccess::folder(place), place.name().c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
           && ::fstat(file.nativeHandle(), &opened) == 0 && named.st_dev == opened.st_dev
           && named.st_ino == opened.st_ino;
}

// ---- Replacing -----------------------------------------------------------------

bool folderTakesNewFiles(const Place& place)
{
    return place.known() && PlaceAccess::folderReadable(place)
           && ::faccessat(PlaceAccess::folder(place), ".", W_OK | X_OK, AT_EACCESS) == 0;
}

namespace {

// Whether error is a file system's way of saying it has no such operation (a
// network or FUSE file system, a virtual machine's shared folder), rather than that
// the operation failed.
bool unsupportedOperation(int error)
{
#if EOPNOTSUPP != ENOTSUP
    if (error == EOPNOTSUPP)
        return true;
#endif
    return error == EINVAL || error == ENOSYS || error == ENOTSUP;
}

// Whether the file open as fd is still the one that name in folder leads to.
bool nameLeadsTo(int folder, const std::string& name, int fd)
{
    struct stat named {};
    struct stat opened {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0
           && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// A new file beside a place's file, with a name of its own, created with mode (less
// the umask); removed again unless it has been put in place of the file. Its writer
// holds a lock on it for its whole life, by which the clean-up of temporary files
// left by killed writers tells it from a live one, whatever process ids it can see.
class TemporaryFile {
public:
    TemporaryFile(const Place& place, mode_t mode) : folder_(PlaceAccess::folder(place))
    {
        static std::atomic<unsigned> counter{0};
        const std::string prefix = detail::temporaryPrefix(place.name(), static_cast<unsigned long>(::getpid()));
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = prefix + std::to_string(counter++);
            const int fd = ::openat(folder_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd < 0 && errno != EEXIST)
                return;
            if (fd < 0)
                continue;
            // A clean-up may have taken the new file for a stale one before the lock
            // was had: then it is gone, or going, and another name is tried.
            const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0
                                || errno != EWOULDBLOCK; // no locks: no clean-up either
            if (locked && nameLeadsTo(folder_, name, fd)) {
                name_ = std::move(name);
                fd_ = fd;
                return;
            }
            ::close(fd);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!name_.empty())
            ::unlinkat(folder_, name_.c_str(), 0);
        if (fd_ >= 0)
            ::close(fd_); // releases the lock, once the name is gone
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

    bool sync() { return ::fsync(fd_) == 0; }

    // Puts the file in place of the existing file name; from then on it is no longer
    // temporary. False, with errno, when the system refused.
    bool replace(const std::string& name)
    {
        if (::renameat(folder_, name_.c_str(), folder_, name.c_str()) != 0)
            return false;
        name_.clear();
        return true;
    }

    // Gives the file the name, which must still be free: a file that another program
    // made there meanwhile is left alone and this fails. Where the file system has no
    // rename that refuses to replace (network and FUSE file systems), a second name
    // made with link() is as safe, for link() never replaces either; where it has no
    // links either (shared folders of virtual machines), the name is checked still
    // free just before a plain rename, under the folder's lock that every writer of
    // the file holds.
    bool create(const std::string& name)
    {
#ifdef RENAME_NOREPLACE
        if (::renameat2(folder_, name_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) == 0) {
            name_.clear();
            return true;
        }
        if (!unsupportedOperation(errno))
            return false;
#endif
        if (::linkat(folder_, name_.c_str(), folder_, name.c_str(), 0) == 0)
            return true; // the temporary name goes with the object
        if (errno == EEXIST)
            return false;
        struct stat status {};
        if (::fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
            return false;
        return replace(name);
    }

private:
    int folder_;
    std::string name_;
    int fd_ = -1;
};

std::vector<std::string> attributeNames(int fd)
{
    std::vector<std::string> names;
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0)
        return names;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::flistxattr(fd, list.data(), list.size());
    if (got <= 0)
        return names;
    list.resize(static_cast<std::size_t>(got));
    for (std::size_t begin = 0; begin < list.size();) {
        const std::size_t end = list.find('\0', begin);
        names.push_back(list.substr(begin, end - begin));
        begin = end == std::string::npos ? list.size() : end + 1;
    }
    return names;
}

// Gives to the new file the extended attributes of the old one (access lists among
// them) and takes from it those the old one lacks (an access list inherited from the
// folder); false when that cannot be done.
bool copyAttributes(int from, int to)
{
    const std::vector<std::string> wanted = attributeNames(from);
    for (const std::string& name : attributeNames(to)) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    }
    for (const std::string& name : wanted) {
        const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (got < 0)
            return false;
        value.resize(static_cast<std::size_t>(got));
        // The same value already there (a security label the system gave) needs no right to set.
        std::string present(value.size() + 1, '\0');
        const ssize_t had = ::fgetxattr(to, name.c_str(), present.data(), present.size());
        if (had == got && present.compare(0, value.size(), value) == 0)
            continue;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// Gives the new file the old one's owner, group, mode and extended attributes, and
// checks on the new file that it has them: the folder (set-group-ID, default access
// lists) and the mount (grpid) have their say in what a new file gets.
bool takeIdentity(int from, int to)
{
    struct stat old {};
    struct stat made {};
    if (::fstat(from, &old) != 0 || ::fstat(to, &made) != 0)
        return false;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(to, old.st_uid, old.st_gid) != 0)
        return false;
    if (!copyAttributes(from, to) || ::fchmod(to, old.st_mode & 07777) != 0 || ::fstat(to, &made) != 0)
        return false;
    return made.st_uid == old.st_uid && made.st_gid == old.st_gid && (made.st_mode & 07777) == (old.st_mode & 07777);
}

// A rename is durable once its folder is synced; a folder that its file system
// cannot sync (no such operation: a virtual machine's shared folder) is as synced as
// it can be, and that is no failure.
bool syncFolder(const Place& place)
{
    if (seam::fails(seam::Step::FolderSync)) {
        errno = EIO;
        return false;
    }
    return ::fsync(PlaceAccess::folder(place)) == 0 || unsupportedOperation(errno);
}

// Whether a rename over a file failed because that name cannot be given to another
// file (a file mounted on its own, another file system), not for a fault.
bool cannotBeReplaced(int error)
{
    return error == EBUSY || error == EXDEV;
}

} // namespace

ReplaceOutcome replaceWhole(const Place& place, const std::vector<std::string_view>& pieces, const File* existing)
{
    ReplaceOutcome outcome;
    // The folder must be open for reading to be synced after the rename.
    if (!place.known() || !PlaceAccess::folderReadable(place))
        return outcome;
    struct stat old {};
    if (existing != nullptr && ::fstat(existing->nativeHandle(), &old) != 0)
        return outcome;
    // Private until it is full: no one else may open it (and keep it open) while it is
    // on its way, whatever the umask, the folder's set-group-ID bit or its default
    // access lists give new files; it is no more open than the old file either.
    TemporaryFile temporary(place, existing != nullptr ? (old.st_mode & 0600) : 0666);
    if (!temporary.valid() || seam::fails(seam::Step::TemporaryCreated))
        return outcome;
    for (const std::string_view piece : pieces) {
        if (!temporary.writeAll(piece))
            return outcome;
    }
    if (!temporary.sync())
        return outcome;
    if (existing != nullptr && !takeIdentity(existing->nativeHandle(), temporary.fd())) {
        outcome.result = ReplaceResult::CannotKeepIdentity;
        return outcome;
    }
    if (seam::fails(seam::Step::TemporaryFull))
        return outcome;
    if (existing == nullptr) {
        if (!temporary.create(place.name()))
            return outcome;
    } else {
        // The name must still lead to the file that was read (the folder lock keeps
        // other writers of this program out, not other programs).
        if (!stillNames(place, *existing))
            return outcome;
        if (!temporary.replace(place.name())) {
            if (cannotBeReplaced(errno))
                outcome.result = ReplaceResult::NotReplaceable;
            return outcome;
        }
    }
    outcome.result = syncFolder(place) ? ReplaceResult::Replaced : ReplaceResult::ReplacedNotSynced;
    return outcome;
}

namespace {

// Whether the temporary file name in folder was left by a writer that is gone: a
// regular file of this process's user whose writer's lock can be taken (a live
// writer holds it, in whatever process namespace or on whatever machine it runs).
// Taken, the lock is kept until the file is removed.
bool removeIfStale(int folder, const std::string& name)
{
    const Descriptor fd(::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !nameLeadsTo(folder, name, fd.get()))
        return false;
    return ::unlinkat(folder, name.c_str(), 0) == 0;
}

} // namespace

void removeStaleTemporaries(const Place& place)
{
    if (!place.known() || !PlaceAccess::folderReadable(place))
        return;
    const int fd = ::openat(PlaceAccess::folder(place), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* folder = ::fdopendir(fd);
    if (folder == nullptr) {
        ::close(fd);
        return;
    }
    std::vector<std::string> temporaries;
    while (const dirent* entry = ::readdir(folder)) {
        if (detail::temporaryOwner(entry->d_name, place.name()) != 0)
            temporaries.emplace_back(entry->d_name);
    }
    for (const std::string& name : temporaries)
        removeIfStale(::dirfd(folder), name);
    ::closedir(folder);
}

bool recoverInterruptedReplacement(const std::string&)
{
    return false;
}

namespace {

// Writes bytes to the new file fd, syncs and closes it.
bool writeAllAndClose(int fd, std::string_view bytes)
{
    bool written = true;
    for (std::string_view rest = bytes; written && !rest.empty();) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            rest.remove_prefix(static_cast<std::size_t>(n));
    }
    written = written && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

} // namespace

namespace {

// Syncs the folder fd (a new name in it is on the disk then), where its file system
// has such an operation.
bool syncFolderOf(int fd)
{
    return ::fsync(fd) == 0 || unsupportedOperation(errno);
}

// Where a copy goes when the file's folder takes none: the user's chosen temporary
// folder, else one that outlives a restart (/var/tmp), else /tmp.
std::string fallbackFolder()
{
    const char* chosen = std::getenv("TMPDIR");
    if (chosen != nullptr && *chosen != '\0')
        return chosen;
    struct stat status {};
    return ::stat("/var/tmp", &status) == 0 && S_ISDIR(status.st_mode) ? "/var/tmp" : "/tmp";
}

} // namespace

std::string keepCopyBeside(const Place& place, std::string_view bytes)
{
    if (!place.known())
        return {};
    const int folder = PlaceAccess::folder(place);
    for (int number = 1; number <= 9; ++number) {
        const std::string name = place.name() + ".previous" + (number == 1 ? "" : "-" + std::to_string(number));
        // O_EXCL and O_NOFOLLOW: a name already taken, by a link planted there too,
        // is left alone and the next number tried.
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (writeAllAndClose(fd, bytes)) {
                if (PlaceAccess::folderReadable(place))
                    syncFolderOf(folder);
                return place.pathBeside(name);
            }
            ::unlinkat(folder, name.c_str(), 0);
            break;
        }
        if (errno != EEXIST)
            break;
    }
    // The folder takes none: a folder for temporary files, in a name of its own.
    const std::string fallback = fallbackFolder();
    std::string pattern = fallback + "/" + place.name() + ".previous-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    if (!writeAllAndClose(fd, bytes)) {
        ::unlink(pattern.c_str());
        return {};
    }
    const Descriptor fallbackFd(::open(fallback.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fallbackFd.get() >= 0)
        syncFolderOf(fallbackFd.get());
    return pattern;
}

// ---- Folder lock ---------------------------------------------------------------

namespace {

FolderLock::Handle lockFolder(int fd, std::chrono::milliseconds wait)
{
    if (fd < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fd;
}

} // namespace

FolderLock FolderLock::acquireFor(const std::string& path, std::chrono::milliseconds wait)
{
    FolderLock lock;
    lock.handle_ = lockFolder(openFolderOf(path), wait);
    return lock;
}

FolderLock FolderLock::acquireFor(const Place& place, std::chrono::milliseconds wait)
{
    FolderLock lock;
    if (place.known())
        lock.handle_ = lockFolder(::openat(PlaceAccess::folder(place), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), wait);
    return lock;
}

// ---- Whole files ---------------------------------------------------------------

WholeFile detail::readWhole(const std::string& path, std::uint64_t maxBytes, WhileReading)
{
    WholeFile result;
    // The C library's text, in the locale's encoding, which is UTF-8 where Qt 6 runs.
    const auto fail = [&result](WholeFile::Status status, int error) {
        result.status = status;
        result.bytes.clear();
        result.systemText = std::generic_category().message(error);
        return std::move(result);
    };
    // Non-blocking, so that a pipe or a device named like the file cannot stall the
    // open; the walk refuses them before anything is read.
    OpenResult opened = openFollowing(path, O_RDONLY);
    if (opened.status == OpenStatus::Missing)
        return fail(WholeFile::Status::Missing, opened.error);
    if (opened.status != OpenStatus::Opened)
        return fail(WholeFile::Status::Unreadable, opened.error);
    bool tooLarge = false;
    if (!detail::appendToEnd(opened.file, result.bytes, maxBytes, tooLarge))
        return tooLarge ? fail(WholeFile::Status::TooLarge, EFBIG) : fail(WholeFile::Status::Unreadable, errno);
    result.status = WholeFile::Status::Read;
    return result;
}

// ---- Renaming ------------------------------------------------------------------

detail::NewName detail::renameWithoutReplacing(const std::string& path, const std::string& newPath)
{
#ifdef RENAME_NOREPLACE
    int renamed = -1;
    if (seam::fails(seam::Step::RenameNoReplace))
        errno = ENOSYS;
    else
        renamed = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE);
    if (renamed == 0)
        return NewName::Given;
    if (errno == EEXIST)
        return NewName::Taken;
    if (!unsupportedOperation(errno))
        return NewName::Failed;
#endif
    // No rename that refuses to replace here (a network or FUSE file system): link()
    // never replaces either, and the old name goes once the new one is there.
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, newPath.c_str(), 0) != 0)
        return errno == EEXIST ? NewName::Taken : NewName::Failed;
    if (::unlink(path.c_str()) == 0)
        return NewName::Given;
    // The old name cannot go: the new one goes again, while it still leads to the file.
    struct stat old {};
    struct stat made {};
    if (::lstat(path.c_str(), &old) == 0 && ::lstat(newPath.c_str(), &made) == 0 && old.st_dev == made.st_dev
        && old.st_ino == made.st_ino)
        ::unlink(newPath.c_str());
    return NewName::Failed;
}

} // namespace siloma::files
