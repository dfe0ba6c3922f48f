#pragma once
// The settings file: an INI text read the way the Windows profile functions read
// it (see ProfileText.h for the text rules), and written one key at a time with
// every other byte of the file, and the file itself, kept.

#include "FileAccess.h"
#include "ProfileText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace siloma {

// How long a write waits for another settings object's folder lock.
inline constexpr int kFolderLockWaitMs = 5000;

// One settings file, named as the program names it (e.g. "./siloma.ini", relative to
// the current directory). The file is opened only for the moment of each access.
class IniFile {
public:
    explicit IniFile(std::string fileName); // touches no file
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // The key's integer value, or defaultValue (missing/unreadable file, section, key,
    // or no conversion). The whole file is read, however large, up to the answer. A
    // folder, a FIFO or a device reads as empty. Never throws.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;

    // Writes value as decimal text into the line that ReadInteger reads (or adds the
    // key, or the section); throws std::runtime_error("Unable to write to " + fileName)
    // on failure, with the file left byte for byte as it was.
    //
    // A file that this process owns, with a single link, in a folder that takes new
    // files, and that no other program holds open in a way that forbids replacing
    // it (Windows), is replaced in one step: the new content goes to a temporary file beside
    // it, with its permission bits and group, is synced and renamed over it. Any other
    // file keeps its identity (owner, links, attributes) and is written in place: the
    // bytes from the first change on, then the length, then a sync; a failure part way
    // puts the old bytes back. Symbolic links are followed to the file they name. A
    // file whose write bits forbid this process to write (root included), a folder or
    // another non-regular file cannot be written.
    //
    // The first write locks the folder that holds the file, and the object keeps the
    // lock until it is released: the writes of two objects, two programs ending at
    // once, never interleave, so the file ends as one of them left it, complete. A
    // lock held elsewhere is waited for at most kFolderLockWaitMs; a folder that cannot
    // be locked (or in time) is written without the lock.
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
    files::FolderLock folderLock_; // held from the first write on
    bool folderLockTried_ = false;
};

} // namespace siloma
