#include "PracticeSettings.h"

namespace siloma {

namespace {
constexpr const char* Section = "Practice";
constexpr const char* TypedAnswersKey = "TypedAnswers";
constexpr const char* MissedAgainKey = "MissedAgain";
constexpr const char* RowsKey = "Rows";
} // namespace

PracticeOptions readPracticeOptions(const IniFile& settings)
{
    PracticeOptions options;
    options.typedAnswers = settings.ReadInteger(Section, TypedAnswersKey, 0) != 0;
    options.missedAgain = settings.ReadInteger(Section, MissedAgainKey, 0) != 0;
    return options;
}

void writePracticeOptions(IniFile& settings, const PracticeOptions& options)
{
    settings.WriteInteger(Section, TypedAnswersKey, options.typedAnswers ? 1 : 0);
    settings.WriteInteger(Section, MissedAgainKey, options.missedAgain ? 1 : 0);
}

std::optional<RowChoice> readChosenRows(const IniFile& settings)
{
    // Every stored number is a row set (RowChoice reads any of them); -1 stands
    // for none here, and a stored -1 is every row anyway.
    const std::int32_t bits = settings.ReadInteger(Section, RowsKey, -1);
    if (bits == -1)
        return std::nullopt;
    return RowChoice::fromBits(static_cast<std::uint32_t>(bits));
}

void writeChosenRows(IniFile& settings, const RowChoice& rows)
{
    settings.WriteInteger(Section, RowsKey, static_cast<std::int32_t>(rows.bits()));
}

} // namespace siloma
