// A write followed by a read: the written key reads back what was written, the
// other key reads as before, and the edit stays within one line of the file.
#include "IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::size_t commonPrefix(std::string_view a, std::string_view b)
{
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    // First byte: which key; next four: the value; the rest: the file.
    const bool selected = (data[0] & 1) == 0;
    std::int32_t value = 0;
    std::memcpy(&value, data + 1, sizeof value);
    const std::string_view before(reinterpret_cast<const char*>(data + 5), size - 5);
    const std::string_view key = selected ? "Selected" : "Show";
    const std::string_view otherKey = selected ? "Show" : "Selected";
    const std::string valueText = std::to_string(value);

    const std::string after = siloma::profileWithValue(before, "Main", key, valueText);

    require(siloma::profileValueText(after, "Main", key) == valueText);
    require(siloma::profileValueText(after, "Main", otherKey) == siloma::profileValueText(before, "Main", otherKey));
    require(siloma::profileValueText(after, "Other", key) == siloma::profileValueText(before, "Other", key));

    // What the write removed from the old file is part of one line: no line end
    // outside the key's own line is lost.
    const std::size_t prefix = commonPrefix(before, after);
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string_view removed = before.substr(prefix, before.size() - prefix - suffix);
    require(removed.find_first_of("\r\n") == std::string_view::npos);
    return 0;
}
