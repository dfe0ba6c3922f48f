/*
 * Reads, sets aside and replaces one small data file, reporting reads by status, moves by the
 * returned name and failed writes by exception. Reading collects the bytes in pieces under a
 * bound. Writing opens the file first, because the place and the facts found there decide between
 * creating it, replacing it and refusing. The replacement itself is left to files::replaceWhole,
 * whose outcome becomes the bracketed note in the exception.
 */
#include "DataFile.h"

#include "FileAccess.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace siloma {

DataFileContent readDataFile(const std::string& fileName, std::size_t maxBytes)
{
    files::OpenResult opened = files::openForReading(fileName);
    if (opened.status == files::OpenStatus::Missing)
        return {DataFileContent::Status::Missing, {}};
    if (opened.status != files::OpenStatus::Opened)
        return {DataFileContent::Status::Unreadable, {}};
    DataFileContent content{DataFileContent::Status::Read, {}};
    std::vector<char> piece(16 * 1024);
    for (;;) {
        const long long n = opened.file.read(piece.data(), piece.size());
        if (n < 0)
            return {DataFileContent::Status::Unreadable, {}};
        if (n == 0)
            return content;
        content.bytes.append(piece.data(), static_cast<std::size_t>(n));
        // The bound is checked after each piece, so the buffer passes it by at most one piece.
        // With maxBytes 20000, a first piece of 16384 bytes is kept and a second full one makes
        // 32768, which gives TooLarge. Exactly maxBytes is still accepted.
        if (content.bytes.size() > maxBytes)
            return {DataFileContent::Status::TooLarge, {}};
    }
}

std::string moveAside(const std::string& fileName)
{
    namespace fs = std::filesystem;
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = fileName + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        std::error_code error;
        // Looks at the name itself, not a link's target, so a dangling link also counts as taken.
        const fs::file_status status = fs::symlink_status(aside, error);
        if (fs::exists(status))
            continue;
        fs::rename(fileName, aside, error);
        // A failed rename ends the search; higher numbers are tried only for names already taken.
        return error ? std::string() : aside;
    }
    return {};
}

namespace {

// An empty note means there is nothing to add, and the exception then has no brackets.
std::string noteFor(const files::ReplaceOutcome& outcome)
{
    switch (outcome.result) {
    case files::ReplaceResult::ReplacedNotSynced:
        return "written, but the system could not confirm that the change is on the disk";
    case files::ReplaceResult::FailedOldFileElsewhere: return "its previous content is kept in " + outcome.keptAt;
    case files::ReplaceResult::CannotKeepIdentity: return "a new file could not keep its owner, group or permissions";
    case files::ReplaceResult::NotReplaceable: return "it is not a file this program can replace as it is";
    case files::ReplaceResult::Replaced:
    case files::ReplaceResult::Failed: break;
    }
    return {};
}

} // namespace

void writeDataFile(const std::string& fileName, std::string_view bytes)
{
    std::string note;
    bool written = false;
    try {
        files::OpenResult opened = files::openForUpdate(fileName);
        if (opened.status != files::OpenStatus::Failed && opened.place.known()) {
            files::removeStaleTemporaries(opened.place);
            std::optional<files::ReplaceOutcome> outcome;
            if (opened.status == files::OpenStatus::Missing) {
                // Without an existing file, replaceWhole fails if the name has been taken since
                // the open.
                outcome = files::replaceWhole(opened.place, {bytes}, nullptr);
            } else {
                const std::optional<files::FileFacts> facts = opened.file.facts();
                if (facts && facts->ownedByProcess && facts->singleLink && facts->replaceable
                    && files::folderTakesNewFiles(opened.place))
                    outcome = files::replaceWhole(opened.place, {bytes}, &opened.file);
                else
                    note = "it is not a file this program can replace as it is";
            }
            if (outcome) {
                // Only Replaced counts as written; ReplacedNotSynced ends in the exception too,
                // with its own note.
                written = outcome->result == files::ReplaceResult::Replaced;
                note = noteFor(*outcome);
            }
        }
    } catch (const std::exception&) {
        written = false; // e.g. short of memory: the file has not been touched
    }
    if (!written)
        throw std::runtime_error("Unable to write to " + fileName + (note.empty() ? "" : " (" + note + ")"));
}

} // namespace siloma
