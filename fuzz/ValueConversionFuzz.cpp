// Value texts in: a decimal text that fits in 32 bits converts to its value, one
// that does not fit fails, and every conversion survives any bytes.
#include "IniFile.h"

#include <charconv>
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

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Leading blanks, one optional sign, then decimal digits to the end.
bool isDecimalText(std::string_view text, std::string& digitsWithSign)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    digitsWithSign.clear();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            digitsWithSign += '-';
        ++i;
    }
    if (i == text.size())
        return false;
    for (std::size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9')
            return false;
    digitsWithSign.append(text.substr(i));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto converted = siloma::profileTextToInt(text);

    std::string decimal;
    if (isDecimalText(text, decimal)) {
        std::int32_t expected = 0;
        const auto [end, error] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), expected);
        const bool fits = error == std::errc() && end == decimal.data() + decimal.size();
        require(converted.has_value() == fits);
        if (fits)
            require(*converted == expected);
    }
    return 0;
}
