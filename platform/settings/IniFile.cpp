#include "IniFile.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace siloma {

namespace {

std::string readValueText(const std::string& fileName, std::string_view section, std::string_view key)
{
    files::OpenResult opened = files::openForReading(fileName);
    if (opened.status != files::OpenStatus::Opened)
        return {};
    ProfileValueFinder finder(section, key);
    std::vector<char> chunk(256 * 1024);
    for (;;) {
        const long long n = opened.file.read(chunk.data(), chunk.size());
        if (n < 0)
            return {};
        if (n == 0) {
            finder.finish();
            return finder.valueText();
        }
        if (finder.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n))))
            return finder.valueText();
    }
}

// Writes the edit into the open file itself: only the bytes from the edit on, then the
// new length. On a failure the old bytes and length are put back.
bool writeInPlace(files::File& file, std::string_view old, const ProfileEdit& edit)
{
    const std::string_view tail = old.substr(edit.at + edit.removed);
    const std::uint64_t newSize = edit.at + edit.inserted.size() + tail.size();
    if (file.writeAt(edit.at, edit.inserted) && file.writeAt(edit.at + edit.inserted.size(), tail)
        && (newSize >= old.size() || file.resize(newSize)) && file.sync())
        return true;
    file.writeAt(edit.at, old.substr(edit.at));
    file.resize(old.size());
    file.sync();
    return false;
}

// Sets the key in the file at path (no link), keeping the file what it was.
bool writeValue(const std::string& path, std::string_view section, std::string_view key, std::string_view valueText)
{
    files::OpenResult opened = files::openForUpdate(path);
    if (opened.status == files::OpenStatus::Failed)
        return false;
    if (opened.status == files::OpenStatus::Missing) {
        const ProfileEdit edit = profileEditFor({}, section, key, valueText);
        return files::replaceWhole(path, {edit.inserted}, nullptr);
    }
    std::string old;
    const std::optional<files::FileFacts> facts = opened.file.facts();
    if (!facts || !opened.file.readToEnd(old))
        return false;
    const ProfileEdit edit = profileEditFor(old, section, key, valueText);
    const std::string_view bytes = old;
    if (facts->ownedByProcess && facts->singleLink && facts->replaceable && files::folderTakesNewFiles(path))
        return files::replaceWhole(path, {bytes.substr(0, edit.at), edit.inserted, bytes.substr(edit.at + edit.removed)},
                                   &opened.file);
    // A replacement would not be the same file, or cannot be made: change it where it is.
    return writeInPlace(opened.file, old, edit);
}

} // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    try {
        return profileTextToInt(readValueText(fileName_, section, key)).value_or(defaultValue);
    } catch (...) {
        return defaultValue; // reading never fails, not even short of memory
    }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    bool written = false;
    try {
        const std::optional<std::string> path = files::resolveLinks(fileName_);
        if (path) {
            if (!folderLockTried_) {
                folderLockTried_ = true;
                folderLock_ = files::FolderLock::acquireFor(*path, std::chrono::milliseconds(kFolderLockWaitMs));
            }
            written = writeValue(*path, section, key, std::to_string(value));
        }
    } catch (const std::exception&) {
        written = false; // e.g. short of memory: the file has not been touched
    }
    if (!written)
        throw std::runtime_error("Unable to write to " + fileName_);
}

} // namespace siloma
