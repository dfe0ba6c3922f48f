#pragma once
// The additions' choices in the settings file: section [Practice], keys
// TypedAnswers and MissedAgain, 1 for on and 0 for off. A missing key, or a
// value that reads as no number, is off; any number but 0 is on. The chosen rows
// are the key Rows: bit t for the table's row t (あ is bit 0, ぱ bit 14).

#include "IniFile.h"
#include "Practice.h"
#include "RowChoice.h"

#include <optional>

namespace siloma {

// What the file holds of the additions, read in one pass: the choices, and the
// chosen rows or none when the file names none (no key, or no number).
struct StoredPractice {
    PracticeOptions options;
    std::optional<RowChoice> rows;
};
StoredPractice readStoredPractice(const IniFile& settings);

// Writes both keys, each with the settings file's safe write.
void writePracticeOptions(IniFile& settings, const PracticeOptions& options);

void writeChosenRows(IniFile& settings, const RowChoice& rows);

} // namespace siloma
