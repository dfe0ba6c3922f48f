#include "ProfileText.h"

#include <algorithm>
#include <cstring>

namespace siloma {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Ctrl-Z counts as a blank too: old editors ended files with it.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A';
}

// Eight spaces at text[at]: long runs of blanks are mostly spaces, and a line of a
// gigabyte of them is passed over eight bytes at a time.
bool eightSpaces(std::string_view text, std::size_t at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word == 0x2020202020202020u;
}

std::size_t skipBlanks(std::string_view text, std::size_t from)
{
    while (from + 8 <= text.size() && eightSpaces(text, from))
        from += 8;
    while (from < text.size() && isBlank(text[from]))
        ++from;
    return from;
}

std::size_t trimBlanksBefore(std::string_view text, std::size_t begin, std::size_t end)
{
    while (end >= begin + 8 && eightSpaces(text, end - 8))
        end -= 8;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return end;
}

std::string_view trimBlanks(std::string_view text)
{
    const std::size_t begin = skipBlanks(text, 0);
    return text.substr(begin, trimBlanksBefore(text, begin, text.size()) - begin);
}

// Names and values end at a NUL byte, as C strings do.
std::string_view cutAtNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// name (from the file, already trimmed and cut) against a wanted name.
bool sameName(std::string_view name, std::string_view wanted)
{
    wanted = cutAtNul(trimBlanks(wanted));
    if (name.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (asciiLower(name[i]) != asciiLower(wanted[i]))
            return false;
    }
    return true;
}

// What one line (without its line end) is; offsets are within the line.
struct LineInfo {
    enum class Kind { Blank, Header, Key };
    Kind kind = Kind::Blank;
    std::string_view name; // trimmed and cut at NUL
    bool hasValue = false; // a key line with '='
    // The value as the line holds it, blanks around it excluded; for a key without
    // '=', the empty span just after its last non-blank byte.
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
};

LineInfo classifyLine(std::string_view line)
{
    LineInfo info;
    const std::size_t begin = skipBlanks(line, 0);
    const std::size_t end = trimBlanksBefore(line, begin, line.size());
    if (begin == end)
        return info;
    const std::string_view content = line.substr(begin, end - begin);
    if (content.front() == '[') {
        const std::size_t close = content.rfind(']');
        if (close != std::string_view::npos) {
            info.kind = LineInfo::Kind::Header;
            info.name = cutAtNul(trimBlanks(content.substr(1, close - 1)));
            return info;
        }
    }
    info.kind = LineInfo::Kind::Key;
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        info.name = cutAtNul(content);
        info.valueBegin = info.valueEnd = end;
        return info;
    }
    info.name = cutAtNul(content.substr(0, trimBlanksBefore(content, 0, equals)));
    info.hasValue = true;
    info.valueBegin = skipBlanks(line, begin + equals + 1);
    info.valueEnd = end;
    if (info.valueBegin >= end)
        info.valueBegin = info.valueEnd = begin + equals + 1; // an empty value sits right after '='
    return info;
}

// The value text of a key line, cut the way the profile functions' buffer cuts it:
// the opening quote goes first, and the closing one is dropped only when the text
// fits the buffer with it; so a text that just fills the buffer loses its last byte.
std::string valueTextOf(const ProfileLine& line)
{
    if (!line.hasValue)
        return {};
    std::string_view value = cutAtNul(line.content.substr(line.valueBegin, line.valueEnd - line.valueBegin));
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
                        && value.back() == value.front();
    if (quoted)
        value.remove_prefix(1);
    std::string text(value.substr(0, kMaxValueText));
    if (quoted && value.size() <= kMaxValueText + 1)
        text.pop_back();
    return text;
}

// One line of a whole text: [begin, end) is its content, next the start of the line after.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
};

LineSpan lineAt(std::string_view text, std::size_t pos)
{
    LineSpan span;
    span.begin = pos;
    span.end = text.find_first_of("\r\n", pos);
    if (span.end == std::string_view::npos)
        span.end = text.size();
    span.next = span.end;
    if (span.next < text.size()) {
        if (text[span.next] == '\r' && span.next + 1 < text.size() && text[span.next + 1] == '\n')
            span.next += 2;
        else
            span.next += 1;
    }
    return span;
}

// The platform's own line end, for a text that has none yet (a new file): CR LF on
// Windows, as the system's profile functions write, LF elsewhere.
#ifdef _WIN32
constexpr std::string_view NewTextLineEnd = "\r\n";
#else
constexpr std::string_view NewTextLineEnd = "\n";
#endif

// The line end the text itself uses first, the platform's when it has none.
std::string_view lineEndOf(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return NewTextLineEnd;
    if (text[end] == '\n')
        return "\n";
    if (end + 1 < text.size() && text[end + 1] == '\n')
        return "\r\n";
    return "\r";
}

} // namespace

// ---- Walking the lines -------------------------------------------------------------

ProfileLineWalker::ProfileLineWalker(std::string_view section, std::string_view key) : section_(section), key_(key) {}

ProfileLine ProfileLineWalker::take(std::string_view line)
{
    ProfileLine seen;
    if (firstLine_) {
        firstLine_ = false;
        if (line.starts_with(kUtf8Bom))
            seen.skipped = kUtf8Bom.size();
    }
    seen.content = line.substr(seen.skipped);
    if (!inSection_) {
        // Before the section only its header matters, and a header's first
        // non-blank byte is '[': other lines are passed over at a glance.
        const std::size_t begin = skipBlanks(seen.content, 0);
        if (begin == seen.content.size() || seen.content[begin] != '[')
            return seen;
    }
    const LineInfo info = classifyLine(seen.content);
    if (info.kind == LineInfo::Kind::Header) {
        if (inSection_) {
            seen.kind = ProfileLine::Kind::SectionEnd;
        } else if (sameName(info.name, section_)) {
            inSection_ = true;
            seen.kind = ProfileLine::Kind::SectionStart;
        }
    } else if (info.kind == LineInfo::Kind::Key && inSection_) {
        seen.kind = sameName(info.name, key_) ? ProfileLine::Kind::Key : ProfileLine::Kind::SectionLine;
        seen.hasValue = info.hasValue;
        seen.valueBegin = info.valueBegin;
        seen.valueEnd = info.valueEnd;
    }
    return seen;
}

// ---- Reading -----------------------------------------------------------------------

void ProfileLongLine::Part::add(std::string_view bytes)
{
    if (nul_ || bytes.empty())
        return;
    if (head_.size() < kept_) {
        const std::string_view kept = bytes.substr(0, kept_ - head_.size());
        const std::size_t nul = kept.find('\0');
        if (nul != std::string_view::npos) {
            head_.append(kept.substr(0, nul + 1));
            nul_ = true;
            return;
        }
        head_.append(kept);
        previous_ = kept.back();
        bytes.remove_prefix(kept.size());
        if (bytes.empty())
            return;
    }
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        nul_ = beyondNul_ = true;
        nulRightAfter_ = !beyondAny_ && nul == 0;
        beforeNul_ = nul == 0 ? previous_ : bytes[nul - 1];
        return;
    }
    beyondAny_ = true;
    previous_ = bytes.back();
    const std::size_t filledEnd = trimBlanksBefore(bytes, 0, bytes.size());
    if (filledEnd > 0) {
        beyondFilled_ = true;
        lastFilled_ = bytes[filledEnd - 1];
    }
}

// Beyond the kept bytes only the length and the last byte before the end or the NUL
// can still change how the part reads: one such byte stands in for all of them.
std::string ProfileLongLine::Part::standIn() const
{
    std::string text = head_;
    if (beyondNul_) {
        if (!nulRightAfter_)
            text.push_back(beforeNul_);
        text.push_back('\0');
    } else if (beyondFilled_) {
        text.push_back(lastFilled_);
    }
    return text;
}

ProfileLongLine::ProfileLongLine(std::size_t nameKept)
    : name_(nameKept), value_(std::max(nameKept, kMaxValueText + 2)), header_(nameKept)
{
}

void ProfileLongLine::add(std::string_view bytes)
{
    if (stage_ == Stage::Lead) {
        const std::size_t first = skipBlanks(bytes, 0);
        if (first == bytes.size())
            return;
        stage_ = Stage::Name;
        bracket_ = bytes[first] == '[';
        bytes.remove_prefix(first);
        if (bracket_) {
            name_.add(bytes.substr(0, 1));
            bytes.remove_prefix(1);
        }
    }
    if (bracket_)
        addToHeader(bytes);
    if (stage_ == Stage::Name) {
        const std::size_t equals = bytes.find('=');
        name_.add(bytes.substr(0, equals));
        if (equals == std::string_view::npos)
            return;
        stage_ = Stage::ValueLead;
        bytes.remove_prefix(equals + 1);
    }
    if (stage_ == Stage::ValueLead) {
        const std::size_t first = skipBlanks(bytes, 0);
        if (first == bytes.size())
            return;
        stage_ = Stage::Value;
        bytes.remove_prefix(first);
    }
    value_.add(bytes);
}

// The header's name is the part up to the last ']'. Once the part is settled (cut at a
// NUL, or reaching beyond its kept bytes), every later ']' gives the same name: only
// whether one comes is left to see.
void ProfileLongLine::addToHeader(std::string_view bytes)
{
    if (headerLead_) {
        bytes.remove_prefix(skipBlanks(bytes, 0));
        if (bytes.empty())
            return;
        headerLead_ = false;
    }
    while (!bytes.empty()) {
        if (header_.settled()) {
            if (bytes.find(']') != std::string_view::npos) {
                closed_ = true;
                closedSize_ = header_.size();
                closedBeyond_ = header_.beyond();
            }
            return;
        }
        const std::size_t close = bytes.find(']');
        header_.add(bytes.substr(0, close));
        if (close == std::string_view::npos)
            return;
        closed_ = true;
        closedSize_ = header_.size();
        closedBeyond_ = header_.beyond();
        header_.add(bytes.substr(close, 1));
        bytes.remove_prefix(close + 1);
    }
}

// The leading blank keeps a line that began with blanks from starting with a byte
// order mark here.
std::string ProfileLongLine::standIn() const
{
    std::string line = " ";
    if (bracket_ && closed_) {
        // A name that reached beyond the kept bytes matches nothing, and stays too long to.
        line.append("[").append(header_.head(closedSize_));
        if (closedBeyond_)
            line.push_back('x');
        line.push_back(']');
        return line;
    }
    line.append(name_.standIn());
    if (stage_ == Stage::ValueLead || stage_ == Stage::Value)
        line.append("=").append(value_.standIn());
    return line;
}

ProfileValueFinder::ProfileValueFinder(std::string_view section, std::string_view key, std::size_t lineKept)
    : ProfileValueFinder(std::span<const Wanted>({Wanted{section, key}}), lineKept)
{
}

ProfileValueFinder::ProfileValueFinder(std::span<const Wanted> keys, std::size_t lineKept)
    : open_(keys.size()), lineKept_(std::max(lineKept, kUtf8Bom.size())), nameKept_(lineKept_)
{
    sought_.reserve(keys.size());
    for (const Wanted& wanted : keys) {
        sought_.push_back({ProfileLineWalker(wanted.section, wanted.key), {}, false});
        nameKept_ = std::max(nameKept_, std::max(cutAtNul(trimBlanks(wanted.section)).size(),
                                                 cutAtNul(trimBlanks(wanted.key)).size())
                                            + 1);
    }
}

void ProfileValueFinder::takeLine(std::string_view line)
{
    firstLine_ = false;
    for (Sought& sought : sought_) {
        if (sought.found)
            continue;
        const ProfileLine seen = sought.walker.take(line);
        if (seen.kind == ProfileLine::Kind::Key)
            sought.value = valueTextOf(seen);
        if (seen.kind == ProfileLine::Kind::Key || seen.kind == ProfileLine::Kind::SectionEnd) {
            sought.found = true;
            --open_;
        }
    }
}

void ProfileValueFinder::keepPending(std::string_view bytes)
{
    if (!longLine_) {
        const std::size_t room = lineKept_ - std::min(lineKept_, pending_.size());
        pending_.append(bytes.substr(0, room));
        if (bytes.size() <= room)
            return;
        bytes.remove_prefix(room);
        longLine_.emplace(nameKept_);
        std::string_view held = pending_;
        if (firstLine_ && held.starts_with(kUtf8Bom)) {
            bom_ = kUtf8Bom;
            held.remove_prefix(kUtf8Bom.size());
        }
        longLine_->add(held);
        std::string().swap(pending_);
    }
    longLine_->add(bytes);
}

void ProfileValueFinder::takePending()
{
    if (longLine_) {
        pending_ = bom_ + longLine_->standIn();
        longLine_.reset();
        bom_.clear();
    }
    takeLine(pending_);
    pending_.clear();
}

bool ProfileValueFinder::feed(std::string_view bytes)
{
    // A line ends at the first CR or LF. Each is looked for again only once the
    // lines have passed the one found: looking for both at every line would scan
    // the rest of the piece for the one a file never has, line after line.
    constexpr std::size_t none = std::string_view::npos;
    std::size_t start = 0, lf = bytes.find('\n'), cr = bytes.find('\r');
    while (!done() && start < bytes.size()) {
        if (lf != none && lf < start)
            lf = bytes.find('\n', start);
        if (cr != none && cr < start)
            cr = bytes.find('\r', start);
        const std::size_t end = std::min(lf, cr);
        if (end == none) {
            keepPending(bytes.substr(start));
            break;
        }
        const std::string_view line = bytes.substr(start, end - start);
        if (longLine_ || !pending_.empty()) {
            keepPending(line);
            takePending();
        } else {
            takeLine(line);
        }
        start = end + 1;
    }
    return done();
}

void ProfileValueFinder::finish()
{
    if (!done() && (longLine_ || !pending_.empty()))
        takePending();
    pending_.clear();
    for (Sought& sought : sought_)
        sought.found = true;
    open_ = 0;
}

std::string profileValueText(std::string_view fileBytes, std::string_view section, std::string_view key)
{
    // Every line is whole here: the file is too.
    ProfileValueFinder finder(section, key, fileBytes.size());
    if (!finder.feed(fileBytes))
        finder.finish();
    return finder.valueText();
}

std::optional<std::int32_t> profileTextToInt(std::string_view text)
{
    std::string replaced;
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        replaced = "$";
        replaced.append(text.substr(2));
        text = replaced;
    }
    while (!text.empty()
           && (text.front() == ' ' || text.front() == '\t' || text.front() == '\v' || text.front() == '\f'))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;

    if (hex) {
        if (text.size() > 8)
            return std::nullopt;
        std::uint32_t pattern = 0;
        for (const char c : text) {
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
            pattern = pattern * 16 + digit;
        }
        // The pattern is taken as is, so $FFFFFFFF is -1 and -$80000000 wraps to itself.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit)
            return std::nullopt;
    }
    const auto magnitude = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

// ---- Writing -----------------------------------------------------------------------

ProfileEdit profileEditFor(std::string_view fileBytes, std::string_view section, std::string_view key,
                           std::string_view valueText)
{
    ProfileLineWalker walker(section, key);
    bool inSection = false;
    LineSpan lastFilled;       // the section's last non-blank line, its header at first
    bool lastLineOpen = false; // the file's last line has content but no line end
    for (std::size_t pos = 0; pos < fileBytes.size();) {
        const LineSpan span = lineAt(fileBytes, pos);
        pos = span.next;
        const ProfileLine seen = walker.take(fileBytes.substr(span.begin, span.end - span.begin));
        lastLineOpen = !seen.content.empty() && span.next == span.end;
        if (seen.kind == ProfileLine::Kind::SectionEnd)
            break;
        if (seen.kind == ProfileLine::Kind::Key) {
            const std::size_t lineStart = span.begin + seen.skipped;
            ProfileEdit edit{lineStart + seen.valueBegin, seen.valueEnd - seen.valueBegin, std::string()};
            if (!seen.hasValue)
                edit.inserted = "=";
            edit.inserted.append(valueText);
            return edit;
        }
        if (seen.kind == ProfileLine::Kind::SectionStart)
            inSection = true;
        if (seen.kind == ProfileLine::Kind::SectionStart || seen.kind == ProfileLine::Kind::SectionLine)
            lastFilled = span;
    }

    const std::string_view lineEnd = lineEndOf(fileBytes);
    ProfileEdit edit;
    edit.at = inSection ? lastFilled.next : fileBytes.size();
    // A line that ends the file without a line end gets one before anything follows it.
    if (inSection ? lastFilled.next == lastFilled.end : lastLineOpen)
        edit.inserted.append(lineEnd);
    if (!inSection)
        edit.inserted.append("[").append(section).append("]").append(lineEnd);
    edit.inserted.append(key).append("=").append(valueText).append(lineEnd);
    return edit;
}

std::string profileWithValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                             std::string_view valueText)
{
    const ProfileEdit edit = profileEditFor(fileBytes, section, key, valueText);
    std::string result;
    result.reserve(fileBytes.size() - edit.removed + edit.inserted.size());
    result.append(fileBytes.substr(0, edit.at));
    result.append(edit.inserted);
    result.append(fileBytes.substr(edit.at + edit.removed));
    return result;
}

} // namespace siloma
