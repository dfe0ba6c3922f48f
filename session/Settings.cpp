#include "Settings.h"

#include "IniFile.h"

#include <array>
#include <climits>
#include <cstdint>

namespace siloma {

namespace {

constexpr const char* MainSection = "Main";
constexpr const char* PracticeSection = "Practice";

// A value no key is written with: what a key reads as when the file has none.
constexpr std::int32_t Absent = INT32_MIN;

// The keys in the order they are read and written. A stored Rows of -1 is every
// group anyway, so -1 can stand for none.
enum KeyIndex : std::size_t {
    Selected,
    Show,
    TypedAnswers,
    MissedAgain,
    SelfGrading,
    PickGlyph,
    Rows,
    YoonRows,
    KeyCount
};
constexpr std::array<IniFile::Key, KeyCount> Keys = {{
    {MainSection, "Selected", 2},
    {MainSection, "Show", 0},
    {PracticeSection, "TypedAnswers", 0},
    {PracticeSection, "MissedAgain", 0},
    {PracticeSection, "SelfGrading", Absent},
    {PracticeSection, "PickGlyph", Absent},
    {PracticeSection, "Rows", -1},
    {PracticeSection, "YoonRows", Absent},
}};

// A stored choice: its low 8 bits, and anything above 2 is 2.
template <class Choice>
Choice storedChoice(std::int32_t value)
{
    const auto low = static_cast<std::uint8_t>(value);
    return static_cast<Choice>(low > 2 ? 2 : low);
}

void write(IniFile& file, KeyIndex index, std::int32_t value)
{
    file.WriteInteger(Keys[index].section, Keys[index].key, value);
}

} // namespace

StoredSettings readSettings(const std::string& fileName)
{
    const std::vector<std::int32_t> values = IniFile(fileName).ReadIntegers(Keys);
    StoredSettings settings;
    settings.selectedSet = storedChoice<SymbolSetKind>(values[Selected]);
    settings.showOrder = storedChoice<ShowOrderKind>(values[Show]);
    settings.additions.typedAnswers = values[TypedAnswers] != 0;
    settings.additions.missedAgain = values[MissedAgain] != 0;
    settings.selfGradingKept = values[SelfGrading] != Absent;
    settings.additions.selfGrading = settings.selfGradingKept && values[SelfGrading] != 0;
    settings.pickGlyphKept = values[PickGlyph] != Absent;
    settings.additions.pickGlyph = settings.pickGlyphKept && values[PickGlyph] != 0;
    settings.yoonRowsKept = values[YoonRows] != Absent;
    // Rows of 0 with yōon groups is a choice of yōon alone; without them, every group.
    const auto yoonBits = settings.yoonRowsKept ? static_cast<std::uint32_t>(values[YoonRows]) : 0u;
    if (values[Rows] != -1 || settings.yoonRowsKept)
        settings.groups = GroupChoice::fromBits(values[Rows] == -1 ? 0u : static_cast<std::uint32_t>(values[Rows]),
                                                yoonBits);
    return settings;
}

void writeSettings(const std::string& fileName, const StoredSettings& settings, SettingsToWrite toWrite)
{
    IniFile file(fileName);
    write(file, Selected, static_cast<std::int32_t>(settings.selectedSet));
    write(file, Show, static_cast<std::int32_t>(settings.showOrder));
    if (toWrite.additions) {
        write(file, TypedAnswers, settings.additions.typedAnswers ? 1 : 0);
        write(file, MissedAgain, settings.additions.missedAgain ? 1 : 0);
        if (settings.additions.selfGrading || settings.selfGradingKept)
            write(file, SelfGrading, settings.additions.selfGrading ? 1 : 0);
        if (settings.additions.pickGlyph || settings.pickGlyphKept)
            write(file, PickGlyph, settings.additions.pickGlyph ? 1 : 0);
    }
    if (toWrite.groups && settings.groups) {
        write(file, Rows, static_cast<std::int32_t>(settings.groups->bits()));
        if (settings.groups->anyYoon() || settings.yoonRowsKept)
            write(file, YoonRows, static_cast<std::int32_t>(settings.groups->yoonBits()));
    }
}

} // namespace siloma
