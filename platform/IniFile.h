#pragma once
// The settings file: an INI text read the way the Windows profile functions read
// it, and written one key at a time with every other byte of the file kept.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace siloma {

// The longest value text the reader returns.
inline constexpr std::size_t kMaxValueText = 2047;

// The reader stops after this many bytes of a file; a settings file is tiny, and a
// section or key beyond this point is taken as missing.
inline constexpr std::size_t kMaxSettingsRead = 16 * 1024 * 1024;

// Value text of key in section, as the profile functions return it: section and key
// matched without case, blanks around them ignored, first section / first key win,
// blanks around the value and one pair of matching enclosing quotes (" or ') removed,
// nothing else interpreted, a line without '=' is no key, a header needs its ']',
// CR LF / LF / lone CR end lines, a UTF-8 BOM before the first line ignored,
// at most 2047 characters returned. Empty when not found.
// Blanks are space, tab, vertical tab and form feed.
std::string profileValueText(std::string_view fileBytes, std::string_view section, std::string_view key);

// The conversion of a value text to a signed 32-bit integer, with the "0x" -> "$" rule:
// nullopt when it does not convert. Leading blanks, one sign, then decimal digits in
// range or, after "$", "x", "X", "0x" or "0X", one to eight hex digits taken as a
// 32-bit pattern; the digits run to the end of the text.
std::optional<std::int32_t> profileTextToInt(std::string_view text);

// fileBytes with key in section set to valueText, every other byte kept: the value of
// the first matching key of the first matching section is replaced (the key's spelling,
// the blanks around the value and the line end stay); else the line "key=valueText" goes
// after the section's last non-blank line; else "[section]" and the key line are
// appended, after a line break if the file does not end in one. New lines end the way
// the file's first line does (CR LF, LF or CR), LF in a file without line ends.
std::string profileWithValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                             std::string_view valueText);

// How long a write waits for another settings object's folder lock.
inline constexpr int kFolderLockWaitMs = 5000;

// One settings file, named as the program names it (e.g. "./siloma.ini", relative to
// the current directory). The file is opened only for the moment of each access.
class IniFile {
public:
    explicit IniFile(std::string fileName); // touches no file
    // Releases the folder's lock that a write took (see WriteInteger).
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // The key's integer value, or defaultValue (missing/unreadable file, section, key,
    // or no conversion). A folder, a FIFO or a device reads as empty. Never throws.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;

    // Writes value as decimal text; throws std::runtime_error("Unable to write to " + fileName)
    // on failure. The new content goes to a temporary file beside the file (beside the
    // target of a symbolic link), is synced and renamed over it, with the file's
    // permission bits; on failure the file is left as it was. A path that is a folder
    // or another non-regular file cannot be written.
    // The first write locks the folder that holds the file, and the object keeps the
    // lock until it is released: the writes of two objects, two programs ending at
    // once, never interleave, so the file ends as one of them left it, complete. A
    // lock held elsewhere is waited for at most kFolderLockWaitMs; a folder that cannot
    // be locked (or in time) is written without the lock.
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
    int folderLock_ = -1; // the locked folder's descriptor, from the first write on
    bool folderLockTried_ = false;
};

} // namespace siloma
