#pragma once
// The few file operations the settings file and the help text need, over the
// system's own calls: one implementation for POSIX systems and one for Windows,
// chosen when building. Plain C++, no Qt. Paths are in the system's encoding (UTF-8
// on Windows, where "/" and "\" both separate folders). Nothing here throws for a
// failure of the system: results say what happened.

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
    bool singleLink = false;      // no other name refers to it (hard links)
    // No other program's open handle keeps it from being renamed or replaced (on
    // Windows, one opened without delete sharing, as the C library's fopen does);
    // always true on POSIX systems.
    bool replaceable = false;
    bool writeAllowed = false;    // its permission bits let this process write, root included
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
    Handle nativeHandle() const { return handle_; }

private:
#ifdef _WIN32
    Handle handle_ = nullptr;
#else
    Handle handle_ = -1;
#endif
};

enum class OpenStatus { Opened, Missing, Failed };

struct OpenResult {
    OpenStatus status = OpenStatus::Failed;
    File file;
};

// Opens a regular file for reading without waiting on a pipe or a device;
// anything but a regular file is Failed.
OpenResult openForReading(const std::string& path);

// Opens a regular file for reading and writing in place; anything but a regular
// file, and a file the process may not write, is Failed.
OpenResult openForUpdate(const std::string& path);

// The path that a write must change: symbolic links followed to the final target,
// which may not exist yet. nullopt when the links cannot be followed.
std::optional<std::string> resolveLinks(const std::string& path);

// Whether the folder that holds path takes new files from this process (a
// replacement needs one beside the file).
bool folderTakesNewFiles(const std::string& path);

// Writes pieces, one after the other, to a new file beside path and puts it in
// place of path in one step, synced. When path exists (open as existing), the new
// file takes its permission bits and group. false, with path untouched and no new
// file left behind, when any step fails, including when the group cannot be kept.
bool replaceWhole(const std::string& path, const std::vector<std::string_view>& pieces, const File* existing);

// An exclusive lock of the folder that holds a path, shared by all programs that
// take it the same way; released when the object goes, or when the process ends.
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
    bool held() const;

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int handle_ = -1;
#endif
};

// A whole file read at once (the help text): its bytes, or why it could not be read.
struct WholeFile {
    bool read = false;
    std::string bytes;
    std::string systemText; // when not read: the system's text for the error, UTF-8
};

// Reads the regular file at path whole. Other readers are let in and writers kept
// out while it is read: on Windows a file that another program holds open for
// writing is refused (POSIX systems have no such refusal). A folder, a pipe or a
// device is refused without blocking and without reading from it, and so is a file
// of more than maxBytes. systemText is the system's message for the error, in the
// user's language, as the system words it ("No such file or directory", "The
// system cannot find the file specified.").
WholeFile readWholeRegularFile(const std::string& path, std::uint64_t maxBytes);

} // namespace siloma::files
