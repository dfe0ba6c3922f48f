#pragma once
// Whole files, as most of the program needs them: read at once within a bound,
// replaced at once, moved aside when they turn out damaged. Each is one call on a
// path that takes every step itself, through the system's file operations
// (FileAccess.h): what a writer killed in the middle of a replacement left behind is
// put back first, a replacement holds its folder's lock and checks that the file is
// one this process may replace as itself, and nothing ever replaces a file it did not
// mean to. Plain C++, no Qt. Paths are in the system's encoding (UTF-8 on Windows,
// where "/" and "\" both separate folders). Nothing here throws: results say what
// happened.

#include <cstdint>
#include <string>
#include <string_view>

namespace siloma::files {

// A whole file read at once: its bytes, or why it could not be read.
struct WholeFile {
    enum class Status {
        Read,       // bytes hold the whole file
        Missing,    // nothing by that name, or no folder on the way to it
        TooLarge,   // more bytes than the bound: not read
        Unreadable, // a folder, a pipe, a device, no permission, a link not followed, a read error
    };
    Status status = Status::Unreadable;
    std::string bytes; // when Read; empty otherwise
    // When not Read: the system's message for why, in the user's language, UTF-8, as
    // the system words it ("No such file or directory", "The system cannot find the
    // file specified.").
    std::string systemText;
};

// Who else may have the file open while it is read. Only Windows keeps anyone out:
// POSIX systems let every program in.
enum class WhileReading {
    // Other readers, not writers: a file that another program holds open for writing
    // is refused, so that what is read is never a file half saved (the help text).
    KeepWritersOut,
    // Anyone, as the settings reader lets them in: for a file that is only ever
    // replaced whole (replaceWholeFile), whose writers hold it open for writing while
    // they replace it and would be refused while it is read otherwise.
    LetWritersIn,
};

// Reads the regular file at path whole when it has at most maxBytes bytes. Links
// are followed as the settings file's are (FileAccess.h, openForReading: on POSIX
// systems, in a folder that is sticky and writable by everyone, only a link of this
// process's user or of the folder's owner). A folder, a pipe or a device is refused
// without blocking and without reading from it. When nothing is at path and a writer
// was killed in the middle of replacing the file (Windows), the file it left under
// its backup name is put back and read (recoverInterruptedReplacement).
WholeFile readWholeRegularFile(const std::string& path, std::uint64_t maxBytes, WhileReading others);

// How a replacement ended: written, or not, and what the learner must be told
// beyond that the file could not be written.
struct WholeFileWrite {
    bool written = false;
    // When not written: "" when there is nothing more to say, else what happened, in
    // words for the learner ("it is not a file this program can replace as it is",
    // "its previous content is kept in <path>", ...).
    std::string note;
};

// Makes bytes the whole content of the file at path in one step: a new file beside
// it, synced, given the old file's owner, group, permission bits and extended
// attributes (access lists) and renamed over it, or given the name when there is no
// file yet. Links are followed as readWholeRegularFile follows them, and the
// replacement goes to the file they lead to.
//
// Steps, in order: a file left under its backup name by a writer killed in the
// middle of a replacement is put back (Windows); the file is opened for update; the
// lock of its folder is taken (FolderLock, waited for at most kFolderLockWait, then
// written without) and, when another writer replaced or made the file meanwhile, it
// is opened again under the lock; temporary files that killed writers left are
// removed. A file this process could not replace as itself (another owner, other
// hard links, held open against replacing it on Windows, in a folder that takes no
// new file) is left alone: not written, with a note that says so. What cannot be
// opened for update (a folder, a file whose permission bits or read-only attribute
// forbid this process to write, a link not followed) is not written, without a
// note. The lock is held for this call only; on POSIX systems a lock of the same
// folder that this process holds elsewhere (an IniFile after its first write) is
// waited for like another's.
//
// Not written means the file is as it was, but for what the note says (a replacement
// that the system could not confirm on the disk; an old file that could not be put
// back and is kept under another name).
WholeFileWrite replaceWholeFile(const std::string& path, std::string_view bytes);

// Gives the file at path (the name itself: a link is moved, not its target) the first
// free name of "<path><suffix>", "<path><suffix>-2", ... "<path><suffix>-100" (the
// suffix ".damaged" unless another is given: ".imported" for a file taken in): the
// new path, or "" when it could not be moved, and then it is where it was. A name
// that anything has, a dangling link too, is passed over, and no file is ever
// replaced, not even one that appears at the name meanwhile: the rename itself
// refuses (POSIX: renameat2 with RENAME_NOREPLACE, or where the file system has no
// such rename, a second name made with link(), which never replaces either, and the
// old one removed; Windows: MoveFileExW without MOVEFILE_REPLACE_EXISTING). On a file
// system that has neither, nothing is moved.
std::string moveAside(const std::string& path, std::string_view suffix = ".damaged");

} // namespace siloma::files
