#pragma once
// The additions' choices in the settings file: section [Practice], keys
// TypedAnswers and MissedAgain, 1 for on and 0 for off. A missing key, or a
// value that reads as no number, is off; any number but 0 is on.

#include "IniFile.h"
#include "Practice.h"

namespace siloma {

PracticeOptions readPracticeOptions(const IniFile& settings);
// Writes both keys, each with the settings file's safe write.
void writePracticeOptions(IniFile& settings, const PracticeOptions& options);

} // namespace siloma
