#pragma once
// What the two implementations of the file access share, and the few calls each
// gives the shared code (FileAccessCommon.cpp, WholeFiles.cpp). Not for use outside
// platform/fileaccess but by its tests.

#include "FileAccess.h"
#include "WholeFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace siloma::files::detail {

// Per system: closes an open file handle.
void closeHandle(File::Handle handle);
// Per system: the file's size now, when the system tells it.
std::optional<std::uint64_t> sizeOf(File::Handle handle);
// Per system: releases and closes a held folder lock.
void releaseLock(FolderLock::Handle handle);

// Appends the rest of file to bytes; false on a read error (the system's error code
// is still the last error then), tooLarge when bytes would pass maxBytes.
bool appendToEnd(File& file, std::string& bytes, std::uint64_t maxBytes, bool& tooLarge);

// The name of a temporary file of the process processId for the file name:
// ".name.tmp-PID-N" (kind "tmp"; "old" for a backup of the old file on Windows).
std::string temporaryPrefix(std::string_view name, unsigned long processId, std::string_view kind = "tmp");
// The process id in a temporary file's name of kind for the file name, or 0 when
// entry is no such name.
unsigned long temporaryOwner(std::string_view entry, std::string_view name, std::string_view kind = "tmp");

// Per system: readWholeRegularFile without the recovery of an interrupted replacement.
WholeFile readWhole(const std::string& path, std::uint64_t maxBytes, WhileReading others);

enum class NewName {
    Given,  // the file has the new name, and the old one no more
    Taken,  // something has the new name (a dangling link too): nothing was changed
    Failed, // nothing was changed
};

// Per system: gives the file at path (the name itself: a link, not its target) the
// name newPath in the same folder, where nothing has that name; never replaces
// anything, not even what appears there at the last moment: the system's rename
// refuses (POSIX: renameat2 with RENAME_NOREPLACE, else link() and unlink(); Windows:
// MoveFileExW without MOVEFILE_REPLACE_EXISTING).
NewName renameWithoutReplacing(const std::string& path, const std::string& newPath);

} // namespace siloma::files::detail
