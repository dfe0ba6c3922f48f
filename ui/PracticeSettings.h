#pragma once
// The additions' choices in the settings file: section [Practice], keys
// TypedAnswers and MissedAgain, 1 for on and 0 for off. A missing key, or a
// value that reads as no number, is off; any number but 0 is on. The chosen rows
// are the key Rows: bit t for the table's row t (あ is bit 0, ぱ bit 14).

#include "IniFile.h"
#include "Practice.h"
#include "RowChoice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace siloma {

// What the file holds of the additions: the choices, and the chosen rows or none
// when the file names none (no key, or no number).
struct StoredPractice {
    PracticeOptions options;
    std::optional<RowChoice> rows;
};
// The keys that hold them, to be read in one pass with the settings' other keys
// (IniFile::ReadIntegers), and what the values read for them make.
inline constexpr std::size_t StoredPracticeKeyCount = 3;
extern const std::array<IniFile::Key, StoredPracticeKeyCount> StoredPracticeKeys;
StoredPractice storedPracticeOf(std::span<const std::int32_t, StoredPracticeKeyCount> values);

// Writes both keys, each with the settings file's safe write.
void writePracticeOptions(IniFile& settings, const PracticeOptions& options);

void writeChosenRows(IniFile& settings, const RowChoice& rows);

} // namespace siloma
