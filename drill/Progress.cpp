/*
 * Keeps counts per kana in memory and turns them into a line-based text and back. Recording passes
 * through a range-checked accessor, updates the item's counts and the run's tally side by side,
 * and raises the flags that tell a caller there is something to store. An array position is
 * written as its kana and found again from the kana's bytes, so the text holds no index. Reading
 * fills a fresh Progress and returns it after the last line has passed, so a damaged text never
 * yields half a history.
 */
#include "Progress.h"

#include "RusSyllables.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace siloma {

namespace {

constexpr std::string_view header = "siloma-progress 1";
constexpr std::string_view footer = "end";

// Stays at 4294967295 rather than wrapping to 0, which would drop a much-missed item out of
// mostMissed.
void increment(std::uint32_t& count)
{
    if (count != std::numeric_limits<std::uint32_t>::max())
        ++count;
}

// Item 76 is past the 71 hiragana, so it is row 5 in katakana: か U+304B plus 0x60 is カ U+30AB.
char32_t kanaOf(int item)
{
    return item < RowCount ? HiraganaOfRow[static_cast<std::size_t>(item)] : katakanaOfRow(item - RowCount);
}

void appendUtf8(std::string& out, char32_t c)
{
    // Every kana lies in U+3040..U+30FF: three bytes.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

std::optional<int> itemOfKana(std::string_view token)
{
    if (token.size() != 3)
        return std::nullopt;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(token[i]); };
    if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80)
        return std::nullopt;
    const char32_t c = (char32_t{byte(0)} & 0x0F) << 12 | (char32_t{byte(1)} & 0x3F) << 6 | (char32_t{byte(2)} & 0x3F);
    for (int row = 0; row < RowCount; ++row) {
        if (HiraganaOfRow[static_cast<std::size_t>(row)] == c)
            return row;
        if (katakanaOfRow(row) == c)
            return RowCount + row;
    }
    return std::nullopt;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The views point into line's characters, so they last as long as the text behind it. Runs of
// blanks leave no empty token, and a blank line gives an empty vector.
std::vector<std::string_view> tokensOf(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

template <class Number>
bool parseNumber(std::string_view token, Number& value)
{
    // from_chars would take a minus for the signed lastMissed; refusing it keeps that time at 0 or
    // more, as toText's unsigned cast needs.
    if (token.empty() || token.front() == '-' || token.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // A value too large for Number comes back as an error; a stop before the token's end means
    // stray characters, so "12x" is refused.
    return error == std::errc() && end == token.data() + token.size();
}

ProgressRead failure(std::string why)
{
    return {std::nullopt, std::move(why)};
}

} // namespace

ItemCounts& Progress::at(int item)
{
    // Throws before a recorder has changed anything, so a bad item leaves the tally and the flags
    // as they were.
    if (item < 0 || item >= ItemCount)
        throw std::out_of_range("Progress: no such item");
    return items_[static_cast<std::size_t>(item)];
}

const ItemCounts& Progress::counts(int item) const
{
    if (item < 0 || item >= ItemCount)
        throw std::out_of_range("Progress: no such item");
    return items_[static_cast<std::size_t>(item)];
}

void Progress::recordShown(int item)
{
    increment(at(item).shown);
    increment(tally_.shown);
    changed_ = true;
}

void Progress::recordVerdict(int item, bool right, std::int64_t now)
{
    ItemCounts& counts = at(item);
    if (right) {
        increment(counts.right);
        increment(tally_.right);
    } else {
        increment(counts.missed);
        increment(tally_.missed);
        // A clock before 1970 counts as 0. Written unsigned, -5 would become 18446744073709551611,
        // which fromText refuses as out of range, and with it the whole text.
        counts.lastMissed = std::max<std::int64_t>(now, 0);
    }
    changed_ = graded_ = true;
}

std::vector<int> Progress::mostMissed(std::size_t limit) const
{
    std::vector<int> missed;
    for (int item = 0; item < ItemCount; ++item) {
        if (counts(item).missed > 0)
            missed.push_back(item);
    }
    // missed is filled in item order, and the stable sort keeps that order where both keys tie.
    std::stable_sort(missed.begin(), missed.end(), [this](int a, int b) {
        const ItemCounts& x = counts(a);
        const ItemCounts& y = counts(b);
        if (x.missed != y.missed)
            return x.missed > y.missed;
        return x.lastMissed > y.lastMissed;
    });
    // Without the test a limit above the size would pad the list with item 0.
    if (missed.size() > limit)
        missed.resize(limit);
    return missed;
}

std::uint32_t Progress::maxMissed() const
{
    std::uint32_t most = 0;
    for (const ItemCounts& counts : items_)
        most = std::max(most, counts.missed);
    return most;
}

void Progress::clear()
{
    items_ = {};
    tally_ = {};
    changed_ = graded_ = true;
}

bool Progress::empty() const
{
    return std::all_of(items_.begin(), items_.end(), [](const ItemCounts& c) { return c == ItemCounts{}; });
}

std::string Progress::toText() const
{
    std::string text(header);
    text += "\n# kana, shown, right, missed, last missed (seconds since 1970, UTC)\n";
    for (int item = 0; item < ItemCount; ++item) {
        const ItemCounts& c = counts(item);
        if (c == ItemCounts{})
            continue;
        appendUtf8(text, kanaOf(item));
        for (const std::uint64_t n : {std::uint64_t{c.shown}, std::uint64_t{c.right}, std::uint64_t{c.missed},
                                      static_cast<std::uint64_t>(c.lastMissed)}) {
            text += ' ';
            text += std::to_string(n);
        }
        text += '\n';
    }
    text += footer;
    text += '\n';
    return text;
}

ProgressRead Progress::fromText(std::string_view text)
{
    if (text.size() > MaxTextBytes)
        return failure("он слишком велик для файла итогов");
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    Progress progress;
    std::array<bool, ItemCount> seen{};
    bool headerRead = false;
    bool ended = false;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // Without a newline substr has taken the whole rest; npos + 1 would wrap to 0, remove
        // nothing and loop for ever.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++lineNumber;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::vector<std::string_view> tokens = tokensOf(line);
        // Standing before the header and end checks, this lets comments and blank lines come
        // before the first line and after "end"; they still count in lineNumber.
        if (tokens.empty() || tokens.front().starts_with('#'))
            continue;
        const std::string number = std::to_string(lineNumber);
        if (!headerRead) {
            if (tokens.size() != 2 || tokens[0] != "siloma-progress")
                return failure("это не файл итогов Siloma");
            if (tokens[1] != "1")
                return failure("он записан в формате, которого эта версия не знает");
            headerRead = true;
            continue;
        }
        if (ended)
            return failure("строка " + number + " стоит после конца");
        if (tokens.size() == 1 && tokens[0] == footer) {
            ended = true;
            continue;
        }
        const std::optional<int> item = itemOfKana(tokens[0]);
        if (!item)
            return failure("в строке " + number + " неизвестный знак");
        // Asks seen, not the counts, because a line of zeros is accepted and must still block a
        // second one for the same kana.
        if (seen[static_cast<std::size_t>(*item)])
            return failure("в строке " + number + " знак повторяется");
        ItemCounts counts;
        std::int64_t lastMissed = 0;
        if (tokens.size() != 5 || !parseNumber(tokens[1], counts.shown) || !parseNumber(tokens[2], counts.right)
            || !parseNumber(tokens[3], counts.missed) || !parseNumber(tokens[4], lastMissed))
            return failure("строка " + number + " повреждена");
        counts.lastMissed = lastMissed;
        seen[static_cast<std::size_t>(*item)] = true;
        progress.items_[static_cast<std::size_t>(*item)] = counts;
    }
    if (!headerRead)
        return failure("он пуст");
    // A text cut off between two lines has no damaged line; the missing "end" is what gives it
    // away.
    if (!ended)
        return failure("он оборван");
    // items_ was filled directly, not through the record methods, so the tally and both flags
    // still have their start values.
    return {std::move(progress), {}};
}

} // namespace siloma
