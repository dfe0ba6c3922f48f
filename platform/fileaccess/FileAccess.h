#pragma once
// The system's file operations, one implementation for POSIX systems and one for
// Windows, chosen when building: files opened by name (links followed by one rule),
// the facts a writer goes by, a new file put in place of an old one in one step, the
// folder's lock that keeps this program's writers apart, and the clean-up after a
// killed writer. These are the steps; most callers want a whole file read, replaced
// or moved aside in one call (WholeFiles.h), which takes them in the right order.
// Only the settings file's in-place edit (IniFile::WriteInteger) takes them itself.
// Plain C++, no Qt. Paths are in the system's encoding (UTF-8 on Windows,
// where "/" and "\" both separate folders). Nothing here throws for a failure of the
// system: results say what happened.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace siloma::files {

// How the system's own programs name a file of the current folder: ".\siloma.ini"
// on Windows, "./siloma.ini" elsewhere.
std::string nameInCurrentFolder(std::string_view name);

// What a writer must know of an existing file to keep it what it was.
struct FileFacts {
    std::uint64_t size = 0;
    // The process's user owns it, and its group is one the process may give a new
    // file: a replacement made by the process keeps owner and group.
    bool ownedByProcess = false;
    bool singleLink = false; // no other name refers to it (hard links)
    // No other program's open handle keeps it from being renamed or replaced (on
    // Windows, one opened without delete sharing, as the C library's fopen does);
    // always true on POSIX systems.
    bool replaceable = false;
    bool writeAllowed = false; // its permission bits let this process write, root included
};

// An open regular file; closed when destroyed.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const;

    // Up to size bytes from the current position: the count read, 0 at the end,
    // -1 on an error.
    long long read(char* buffer, std::size_t size);
    // Everything from the current position to the end; false on an error.
    bool readToEnd(std::string& bytes);
    // Writes all of data at offset; false on an error (part of it may be written).
    bool writeAt(std::uint64_t offset, std::string_view data);
    // Cuts or extends the file to size.
    bool resize(std::uint64_t size);
    // Puts what was written on the disk.
    bool sync();

    std::optional<FileFacts> facts() const;

#ifdef _WIN32
    using Handle = void*;
#else
    using Handle = int;
#endif
    explicit File(Handle handle);
    Handle nativeHandle() const
    {
        return handle_;
    }

private:
#ifdef _WIN32
    Handle handle_ = nullptr;
#else
    Handle handle_ = -1;
#endif
};

enum class OpenStatus { Opened, Missing, Failed };

// Where a file was found by its name: the folder that holds it (kept open on POSIX
// systems, named by the system's final path on Windows) and its name there. A write
// puts its new file, a replacement or a copy beside the file through this, without
// looking the name up again. Unknown when the folder itself could not be reached.
class Place {
public:
    Place() = default;
    ~Place();
    Place(Place&& other) noexcept;
    Place& operator=(Place&& other) noexcept;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    bool known() const;
    // The file's path as it was reached (links followed), for messages.
    std::string path() const;
    // A name beside the file: its folder's part of path() and name.
    std::string pathBeside(std::string_view name) const;
    // The file's own name in its folder.
    const std::string& name() const { return name_; }

private:
    friend struct PlaceAccess;
#ifdef _WIN32
    std::string folderText_; // the folder's final path, with its separator
#else
    int folder_ = -1;             // the folder, open
    bool folderReadable_ = false; // opened for reading: it can be synced and locked
    std::string folderText_;      // the folder as reached, "" or ending in "/"
#endif
    std::string name_;
};

struct OpenResult {
    OpenStatus status = OpenStatus::Failed;
    File file;
    Place place; // known when Opened, and when Missing in a folder that exists
    // When not Opened, why: the system's error code (errno; on Windows GetLastError's),
    // with one of the system's own codes for what the file access refuses by itself (a
    // folder, a device, a link not followed).
    int error = 0;
};

// Opens a regular file for reading without waiting on a pipe or a device;
// anything but a regular file is Failed.
//
// On POSIX systems a symbolic link met on the way is followed only as Linux
// follows it with fs.protected_symlinks=1, whatever the system's own setting: in a
// folder that is sticky and writable by everyone, only a link that belongs to this
// process's user or to the folder's owner. Any other link there makes the open Failed.
OpenResult openForReading(const std::string& path);

// Opens a regular file for reading and writing in place, following links as
// openForReading does; anything but a regular file, and a file the process may not
// write, is Failed. So is a file with more than one name (hard links) in a folder
// that is sticky and writable by everyone and not the process user's own, as Linux's
// fs.protected_hardlinks=1 would have kept another user from naming it there.
// Missing, with the place where the file would be, when the name (or the link's
// target) does not exist.
OpenResult openForUpdate(const std::string& path);

// Whether the place's name still leads to file (nothing replaced it since it was opened).
bool stillNames(const Place& place, const File& file);

// Whether the folder of the place takes new files from this process (a replacement
// needs one beside the file) and can be synced after a rename.
bool folderTakesNewFiles(const Place& place);

enum class ReplaceResult {
    Replaced,
    // The new file could not be given the old one's owner, group, mode or extended
    // attributes (access lists): nothing was changed, the file is better written in place.
    CannotKeepIdentity,
    // The name cannot be given to another file (a file mounted on its own, as
    // containers and sandboxes mount single files): nothing was changed, the file is
    // better written in place.
    NotReplaceable,
    // Nothing was changed, or what was changed has been put back.
    Failed,
    // The file was replaced, but the folder could not be synced: the change may not
    // survive a crash of the system.
    ReplacedNotSynced,
    // The replacement failed after the old file had moved and it could not be put
    // back: it is kept under keptAt.
    FailedOldFileElsewhere,
};

struct ReplaceOutcome {
    ReplaceResult result = ReplaceResult::Failed;
    std::string keptAt;
};

// Writes pieces, one after the other, to a new file beside the place's file and puts
// it in place of that file in one step, synced. With existing (the file at the place,
// open), the new file is made private (no more open than 0600 and the old file's
// mode) and, once full, given its owner, group, permission bits and extended
// attributes, checked on the new file itself; without, the name must still be free,
// and stays so on file systems that cannot rename without replacing. A folder whose
// file system has no sync is no failure. No new file is left behind. The caller holds
// the folder's lock (FolderLock) where the folder can be locked.
ReplaceOutcome replaceWhole(const Place& place, const std::vector<std::string_view>& pieces, const File* existing);

// Removes the temporary files that writers of the place's file left when they were
// killed before they could remove them: those of this process's user whose writer's
// lock can be taken. A live writer holds the lock on its file, whether or not its
// process can be seen from here (another process namespace, another machine).
void removeStaleTemporaries(const Place& place);

// A start after a writer was killed in the middle of a replacement (Windows: its
// backup of the old file, ".name.old-PID-N", is left beside the file): when the
// name at path has no file, the backup of a writer that no longer runs is put back
// under it; when it has one, such backups are removed. True when a file was put
// back. POSIX systems leave no such files (a rename is one step), and do nothing.
bool recoverInterruptedReplacement(const std::string& path);

// Keeps bytes in a new file beside the place's file ("siloma.ini.previous", or
// "siloma.ini.previous-2", ... when that name is taken, by a link too), synced with
// its folder, or when its folder takes none in a folder for temporary files (on
// POSIX systems the user's TMPDIR, else /var/tmp, which outlives a restart); the
// path of the copy, whole, or "" when no copy could be made.
std::string keepCopyBeside(const Place& place, std::string_view bytes);

// How long a writer waits for the folder lock that another writer holds.
inline constexpr std::chrono::milliseconds kFolderLockWait{5000};

// An exclusive lock of the folder that holds a path, shared by all programs that
// take it the same way; released when the object goes, or when the process ends.
// On POSIX systems each taking is its own lock: a second one in the same process
// waits for the first like any other. On Windows the thread that holds the lock
// takes it again at once.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Waits at most wait for the lock; a lock not held when the folder cannot be
    // locked (in time). Release it on the thread that took it (on Windows the lock
    // is a mutex, which belongs to a thread).
    static FolderLock acquireFor(const std::string& path, std::chrono::milliseconds wait);
    // The lock of the folder that holds the place's file.
    static FolderLock acquireFor(const Place& place, std::chrono::milliseconds wait);
    bool held() const;

#ifdef _WIN32
    using Handle = void*;
#else
    using Handle = int;
#endif

private:
#ifdef _WIN32
    Handle handle_ = nullptr;
#else
    Handle handle_ = -1;
#endif
};

} // namespace siloma::files
