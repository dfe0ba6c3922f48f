#include "PracticeSettings.h"

namespace siloma {

namespace {
constexpr const char* Section = "Practice";
constexpr const char* TypedAnswersKey = "TypedAnswers";
constexpr const char* MissedAgainKey = "MissedAgain";
constexpr const char* RowsKey = "Rows";
} // namespace

// Every stored number is a row set (RowChoice reads any of them); -1 stands for
// none here, and a stored -1 is every row anyway.
const std::array<IniFile::Key, StoredPracticeKeyCount> StoredPracticeKeys = {
    IniFile::Key{Section, TypedAnswersKey, 0}, IniFile::Key{Section, MissedAgainKey, 0}, IniFile::Key{Section, RowsKey, -1}};

StoredPractice storedPracticeOf(std::span<const std::int32_t, StoredPracticeKeyCount> values)
{
    StoredPractice stored;
    stored.options.typedAnswers = values[0] != 0;
    stored.options.missedAgain = values[1] != 0;
    if (values[2] != -1)
        stored.rows = RowChoice::fromBits(static_cast<std::uint32_t>(values[2]));
    return stored;
}

void writePracticeOptions(IniFile& settings, const PracticeOptions& options)
{
    settings.WriteInteger(Section, TypedAnswersKey, options.typedAnswers ? 1 : 0);
    settings.WriteInteger(Section, MissedAgainKey, options.missedAgain ? 1 : 0);
}

void writeChosenRows(IniFile& settings, const RowChoice& rows)
{
    settings.WriteInteger(Section, RowsKey, static_cast<std::int32_t>(rows.bits()));
}

} // namespace siloma
