// Whole settings files in, the two stored choices out: whatever the bytes, the
// reader returns a bounded value text, the choices land in 0..2, and a reader that
// keeps only a few bytes of each line reads as the one that keeps them all.
#include "IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::uint8_t storedChoice(std::string_view file, std::string_view key, std::int32_t defaultValue)
{
    const std::string text = siloma::profileValueText(file, "Main", key);
    require(text.size() <= siloma::kMaxValueText);
    const std::int32_t value = siloma::profileTextToInt(text).value_or(defaultValue);
    // The window keeps the low eight bits and takes anything above 2 as 2.
    const auto low = static_cast<std::uint8_t>(value & 0xFF);
    return low > 2 ? 2 : low;
}

// The reader keeping only a few bytes of each line, fed the file in small pieces.
std::string keepingFew(std::string_view file, std::string_view key, std::size_t lineKept, std::size_t piece)
{
    siloma::ProfileValueFinder finder("Main", key, lineKept);
    for (std::size_t at = 0; at < file.size(); at += piece) {
        if (finder.feed(file.substr(at, piece)))
            return finder.valueText();
    }
    finder.finish();
    return finder.valueText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    require(storedChoice(file, "Selected", 2) <= 2);
    require(storedChoice(file, "Show", 0) <= 2);
    // Matching ignores case, so the lower-case spelling reads the same.
    require(siloma::profileValueText(file, "main", "selected") == siloma::profileValueText(file, "Main", "Selected"));
    // A line longer than the reader keeps reads as the whole line does.
    const std::size_t lineKept = size == 0 ? 3 : 3 + data[0] % 16;
    const std::size_t piece = size < 2 ? 1 : 1 + data[1] % 32;
    require(keepingFew(file, "Selected", lineKept, piece) == siloma::profileValueText(file, "Main", "Selected"));
    require(keepingFew(file, "Show", lineKept, piece) == siloma::profileValueText(file, "Main", "Show"));
    return 0;
}
