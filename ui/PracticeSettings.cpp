#include "PracticeSettings.h"

namespace siloma {

namespace {
constexpr const char* Section = "Practice";
constexpr const char* TypedAnswersKey = "TypedAnswers";
constexpr const char* MissedAgainKey = "MissedAgain";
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

} // namespace siloma
