#pragma once
// For tests only: the steps of a write that a test can make fail the way the system
// would fail them, so that a failure the system gives only by bad luck (a full disk
// during a restore, a scanner holding a file open during a replacement) can be had on
// purpose. The program itself never sets a hook.

namespace siloma::files::seam {

enum class Step {
    WriteAt,    // File::writeAt
    Resize,     // File::resize
    Sync,       // File::sync
    FolderSync, // the sync of a folder after a rename
    // A replacement's new file: just made (still empty), and full (synced, given the
    // old file's identity, not yet in place). Failing either fails the replacement; a
    // hook may also hold the writer there while a test looks at the folder.
    TemporaryCreated,
    TemporaryFull,
    // Windows: the replacement made, the old file's backup not yet removed.
    NewFileInPlace,
    // Part of the copy of the old bytes written (keepCopyBeside): failing it is a
    // full disk during the copy.
    CopyWrite,
    // POSIX systems: the rename that refuses to replace (renameat2 with
    // RENAME_NOREPLACE). Failing it is a system without that call (an old kernel, a
    // sandbox that filters it out), where a second name made with link() stands in.
    RenameNoReplace,
};

// Asked before each step; true makes the step fail. nullptr: no hook (the default).
using FailHook = bool (*)(Step step);
void setFailHook(FailHook hook);

// Whether the hook makes step fail (used by the file access itself).
bool fails(Step step);

#ifdef _WIN32
// The call that puts a replacement in place of a file, with the arguments of
// ReplaceFileW(replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, 0, 0):
// nonzero on success, else the error is the thread's last error. nullptr: ReplaceFileW.
using ReplaceFileCall = int (*)(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup);
void setReplaceFileCall(ReplaceFileCall call);
ReplaceFileCall replaceFileCall();
#endif

} // namespace siloma::files::seam
