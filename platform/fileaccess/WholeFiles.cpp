// The whole-file calls, made of the file access's steps the same way on every system.

#include "WholeFiles.h"

#include "FileAccess.h"
#include "FileAccessInternal.h"

#include <optional>
#include <utility>

namespace siloma::files {

WholeFile readWholeRegularFile(const std::string& path, std::uint64_t maxBytes, WhileReading others)
{
    try {
        WholeFile file = detail::readWhole(path, maxBytes, others);
        if (file.status == WholeFile::Status::Missing && recoverInterruptedReplacement(path))
            file = detail::readWhole(path, maxBytes, others);
        return file;
    } catch (const std::exception&) {
        // Short of memory for the bytes or the message: nothing was read.
        WholeFile file;
        file.status = WholeFile::Status::Unreadable;
        return file;
    }
}

namespace {

constexpr const char* kNotReplaceable = "it is not a file this program can replace as it is";

// What the learner must know of a replacement beyond "Unable to write to" the file.
std::string noteFor(const ReplaceOutcome& outcome)
{
    switch (outcome.result) {
    case ReplaceResult::ReplacedNotSynced:
        return "written, but the system could not confirm that the change is on the disk";
    case ReplaceResult::FailedOldFileElsewhere: return "its previous content is kept in " + outcome.keptAt;
    case ReplaceResult::CannotKeepIdentity: return "a new file could not keep its owner, group or permissions";
    case ReplaceResult::NotReplaceable: return kNotReplaceable;
    case ReplaceResult::Replaced:
    case ReplaceResult::Failed: break;
    }
    return {};
}

// Replaces the file opened for update (or, Missing, gives the name a new file), when
// it is one this process can replace as itself.
WholeFileWrite replaceOpened(const OpenResult& opened, std::string_view bytes)
{
    removeStaleTemporaries(opened.place);
    std::optional<ReplaceOutcome> outcome;
    if (opened.status == OpenStatus::Missing) {
        outcome = replaceWhole(opened.place, {bytes}, nullptr);
    } else {
        const std::optional<FileFacts> facts = opened.file.facts();
        if (!facts || !facts->ownedByProcess || !facts->singleLink || !facts->replaceable
            || !folderTakesNewFiles(opened.place))
            return {false, kNotReplaceable};
        outcome = replaceWhole(opened.place, {bytes}, &opened.file);
    }
    return {outcome->result == ReplaceResult::Replaced, noteFor(*outcome)};
}

} // namespace

WholeFileWrite replaceWholeFile(const std::string& path, std::string_view bytes)
{
    try {
        FolderLock lock;
        bool lockTried = false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            recoverInterruptedReplacement(path);
            OpenResult opened = openForUpdate(path);
            if (opened.status == OpenStatus::Failed || !opened.place.known())
                return {};
            if (!lockTried) {
                lockTried = true;
                lock = FolderLock::acquireFor(opened.place, kFolderLockWait);
                // Another writer may have replaced the file, or made it, while this one
                // waited for the lock: then it is opened again, under the lock.
                const bool changed = opened.status == OpenStatus::Opened
                                         ? !stillNames(opened.place, opened.file)
                                         : openForUpdate(path).status != OpenStatus::Missing;
                if (changed)
                    continue;
            }
            return replaceOpened(opened, bytes);
        }
    } catch (const std::exception&) {
        // Short of memory: the file has not been touched.
    }
    return {};
}

std::string moveAside(const std::string& path, std::string_view suffix)
{
    try {
        for (int number = 1; number <= 100; ++number) {
            std::string aside = path + std::string(suffix)
                                + (number == 1 ? std::string() : "-" + std::to_string(number));
            switch (detail::renameWithoutReplacing(path, aside)) {
            case detail::NewName::Given: return aside;
            case detail::NewName::Taken: continue;
            case detail::NewName::Failed: return {};
            }
        }
    } catch (const std::exception&) {
        // Short of memory: nothing was moved.
    }
    return {};
}

} // namespace siloma::files
