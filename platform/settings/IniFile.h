#pragma once
// The settings file: an INI text read the way the Windows profile functions read
// it (see ProfileText.h for the text rules), and written one key at a time with
// every other byte of the file, and the file itself, kept.

#include "FileAccess.h"
#include "ProfileText.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace siloma {

// How many bytes the reader reads from the file at a time.
inline constexpr std::size_t kSettingsReadPiece = 256 * 1024;

// One settings file, named as the program names it (e.g. "./siloma.ini", relative to
// the current directory). The file is opened only for the moment of each access.
class IniFile {
public:
    explicit IniFile(std::string fileName); // touches no file
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // The key's integer value, or defaultValue (missing/unreadable file, section, key,
    // or no conversion). The whole file is read, however large, up to the answer. A
    // folder, a FIFO or a device reads as empty. A file missing because a writer was
    // killed in the middle of replacing it (Windows) is put back first. Never throws.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;

    // A key to read, and what it reads as when it gives no number.
    struct Key {
        std::string_view section;
        std::string_view key;
        std::int32_t defaultValue;
    };
    // What ReadInteger gives for each key, in their order, found in one pass over
    // the file: a large file is read once for them all, not once a key.
    std::vector<std::int32_t> ReadIntegers(std::span<const Key> keys) const;

    // Writes value as decimal text into the line that ReadInteger reads (or adds the
    // key, or the section); throws std::runtime_error("Unable to write to " + fileName)
    // on failure, with the file left byte for byte as it was. When even putting it back
    // fails, the message goes on in brackets with what happened and where the previous
    // content is kept (a file beside it, "siloma.ini.previous"); a replacement that
    // the system could not confirm on the disk (its folder not synced) is a failure too.
    //
    // The file is opened once, by its name: links are followed as the reader follows
    // them (on POSIX systems, a link in a sticky folder writable by everyone only when
    // it belongs to this user or to the folder's owner), and the write goes to the file
    // that was opened, or to its folder for a replacement.
    //
    // A file that this process owns, with a single link, in a folder that takes new
    // files, and that no other program holds open in a way that forbids replacing
    // it (Windows), is replaced in one step: the new content goes to a temporary file
    // beside it, which is given its owner, group, permission bits and extended
    // attributes (access lists), checked on the new file, and is synced and renamed
    // over it. Any other file, and one whose identity the new file cannot take, keeps
    // its identity and is written in place: the bytes from the first change on, then
    // the length, then a sync; a failure part way puts the old bytes back. A file whose
    // write bits forbid this process to write (root included), a file the reader could
    // not open, a folder or another non-regular file cannot be written, and neither can
    // a file with other names in a sticky folder writable by everyone that is not the
    // learner's (a hard link another user may have planted there). Temporary files
    // left beside the file by writers that are gone (no one holds their lock) are removed.
    //
    // On file systems that lack an operation the write falls back to one as safe: a
    // new file is named with link() where no rename refuses to replace, a folder that
    // cannot be synced is no failure, and a file that cannot be replaced (a file mounted
    // on its own) is written in place.
    //
    // The first write locks the folder that holds the file, and the object keeps the
    // lock until it is released: the writes of two objects, two programs ending at
    // once, never interleave, so the file ends as one of them left it, complete. A
    // lock held elsewhere is waited for at most files::kFolderLockWait (5 s); a folder
    // that cannot be locked (or in time) is written without the lock.
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
    files::FolderLock folderLock_; // held from the first write on
    bool folderLockTried_ = false;
};

} // namespace siloma
