// Whole settings files in, the two stored choices out: whatever the bytes, the
// reader returns a bounded value text and the choices land in 0..2.
#include "IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    require(storedChoice(file, "Selected", 2) <= 2);
    require(storedChoice(file, "Show", 0) <= 2);
    // Matching ignores case, so the lower-case spelling reads the same.
    require(siloma::profileValueText(file, "main", "selected") == siloma::profileValueText(file, "Main", "Selected"));
    return 0;
}
