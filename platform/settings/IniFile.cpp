#include "IniFile.h"

#include <chrono>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace siloma {

namespace {

// The value texts of the keys, found in one pass over the file: reading stops as
// soon as every one is known.
std::vector<std::string> readValueTexts(const std::string& fileName, std::span<const IniFile::Key> keys)
{
    std::vector<std::string> texts(keys.size());
    files::OpenResult opened = files::openForReading(fileName);
    if (opened.status == files::OpenStatus::Missing && files::recoverInterruptedReplacement(fileName))
        opened = files::openForReading(fileName);
    if (opened.status != files::OpenStatus::Opened)
        return texts;
    std::vector<ProfileValueFinder::Wanted> wanted;
    for (const IniFile::Key& key : keys)
        wanted.push_back({key.section, key.key});
    ProfileValueFinder finder(wanted);
    std::vector<char> chunk(kSettingsReadPiece);
    while (!finder.done()) {
        const long long n = opened.file.read(chunk.data(), chunk.size());
        if (n < 0)
            return texts;
        if (n == 0)
            finder.finish();
        else
            finder.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        texts[i] = finder.valueText(i);
    return texts;
}

// How a write ended: written, or not, with what the learner must know beyond
// "Unable to write to" the file.
struct WriteOutcome {
    bool written = false;
    std::string note;
};

WriteOutcome failed(std::string note = {})
{
    return {false, std::move(note)};
}

// Writes the edit into the open file itself: only the bytes from the edit on, then the
// new length. On a failure the old bytes and length are put back; when even that fails,
// the old bytes are kept in a file beside it and the note says where.
WriteOutcome writeInPlace(files::File& file, const files::Place& place, std::string_view old, const ProfileEdit& edit)
{
    const std::string_view tail = old.substr(edit.at + edit.removed);
    const std::uint64_t newSize = edit.at + edit.inserted.size() + tail.size();
    if (file.writeAt(edit.at, edit.inserted) && file.writeAt(edit.at + edit.inserted.size(), tail)
        && (newSize >= old.size() || file.resize(newSize)) && file.sync())
        return {true, {}};
    const bool restored = file.writeAt(edit.at, old.substr(edit.at)) && file.resize(old.size()) && file.sync();
    if (restored)
        return failed();
    const std::string copy = files::keepCopyBeside(place, old);
    if (copy.empty())
        return failed("it may be damaged, and its previous content could not be kept");
    return failed("it may be damaged; its previous content is kept in " + copy);
}

// What the learner must know about a replacement beyond "Unable to write to".
std::string noteFor(const files::ReplaceOutcome& outcome)
{
    if (outcome.result == files::ReplaceResult::ReplacedNotSynced)
        return "written, but the system could not confirm that the change is on the disk";
    if (outcome.result == files::ReplaceResult::FailedOldFileElsewhere)
        return "its previous content is kept in " + outcome.keptAt;
    return {};
}

// Sets the key in the file opened for update (or, Missing, creates it), keeping the
// file what it was.
WriteOutcome writeValue(files::OpenResult& opened, std::string_view section, std::string_view key,
                        std::string_view valueText)
{
    files::removeStaleTemporaries(opened.place);
    if (opened.status == files::OpenStatus::Missing) {
        const ProfileEdit edit = profileEditFor({}, section, key, valueText);
        const files::ReplaceOutcome outcome = files::replaceWhole(opened.place, {edit.inserted}, nullptr);
        return {outcome.result == files::ReplaceResult::Replaced, noteFor(outcome)};
    }
    std::string old;
    const std::optional<files::FileFacts> facts = opened.file.facts();
    if (!facts || !opened.file.readToEnd(old))
        return failed();
    const ProfileEdit edit = profileEditFor(old, section, key, valueText);
    const std::string_view bytes = old;
    if (facts->ownedByProcess && facts->singleLink && facts->replaceable && files::folderTakesNewFiles(opened.place)) {
        const files::ReplaceOutcome outcome = files::replaceWhole(opened.place,
                                                                  {bytes.substr(0, edit.at), edit.inserted,
                                                                   bytes.substr(edit.at + edit.removed)},
                                                                  &opened.file);
        if (outcome.result != files::ReplaceResult::CannotKeepIdentity
            && outcome.result != files::ReplaceResult::NotReplaceable)
            return {outcome.result == files::ReplaceResult::Replaced, noteFor(outcome)};
    }
    // A replacement would not be the same file, or cannot be made: change it where it is.
    return writeInPlace(opened.file, opened.place, old, edit);
}

} // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    const Key keys[] = {{section, key, defaultValue}};
    return ReadIntegers(keys).front();
}

std::vector<std::int32_t> IniFile::ReadIntegers(std::span<const Key> keys) const
{
    std::vector<std::int32_t> values;
    for (const Key& key : keys)
        values.push_back(key.defaultValue);
    try {
        const std::vector<std::string> texts = readValueTexts(fileName_, keys);
        for (std::size_t i = 0; i < keys.size(); ++i)
            values[i] = profileTextToInt(texts[i]).value_or(keys[i].defaultValue);
    } catch (...) {
        // Reading never fails, not even short of memory: the defaults stand.
    }
    return values;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteOutcome outcome;
    try {
        // The file is opened once, links followed as the reader follows them, and both
        // the read of its bytes and the write go through what was opened. The first
        // write takes the folder's lock after opening; when another writer replaced the
        // file in between, it is opened again under the lock.
        for (int attempt = 0; attempt < 3; ++attempt) {
            files::recoverInterruptedReplacement(fileName_);
            files::OpenResult opened = files::openForUpdate(fileName_);
            if (opened.status == files::OpenStatus::Failed || !opened.place.known())
                break;
            if (!folderLockTried_) {
                folderLockTried_ = true;
                folderLock_ = files::FolderLock::acquireFor(opened.place, files::kFolderLockWait);
                if (opened.status == files::OpenStatus::Opened
                        ? !files::stillNames(opened.place, opened.file)
                        : files::openForUpdate(fileName_).status != files::OpenStatus::Missing)
                    continue;
            }
            outcome = writeValue(opened, section, key, std::to_string(value));
            break;
        }
    } catch (const std::exception&) {
        outcome = failed(); // e.g. short of memory: the file has not been touched
    }
    if (!outcome.written)
        throw std::runtime_error("Unable to write to " + fileName_
                                 + (outcome.note.empty() ? "" : " (" + outcome.note + ")"));
}

} // namespace siloma
