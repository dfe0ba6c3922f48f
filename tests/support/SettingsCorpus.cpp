/*
 * Makes settings files that are mostly plausible and partly broken, to try a reader on section
 * names, keys, quotes, blanks and line ends at the edge of the format. settingsCorpus() draws the
 * files one after another from a single Maker, whose random generator is their only shared state,
 * so a file depends on the draws made for those before it. The other functions serve the
 * comparison of readers: the questions to ask of each file, how its bytes will be decoded, and a
 * printable form for messages.
 */
#include "SettingsCorpus.h"

#include <cstdio>
#include <random>

namespace siloma::test {

namespace {

using namespace std::string_literals;

class Maker {
public:
    explicit Maker(std::uint32_t seed) : random_(seed) {}

    std::string file()
    {
        std::string bytes;
        // One file in 20 starts with a UTF-8 byte order mark and one in 20 with two, where the
        // second is content to a reader that skips only the first.
        const int start = below(20);
        if (start == 0)
            bytes += "\xEF\xBB\xBF";
        else if (start == 1)
            bytes += "\xEF\xBB\xBF\xEF\xBB\xBF";
        const int lines = 1 + below(12);
        for (int i = 0; i < lines; ++i) {
            bytes += line();
            // The last line goes without a line end in one case of four, so a value may end with
            // the file.
            if (i + 1 < lines || below(4) != 0)
                bytes += lineEnd();
        }
        // The profile functions take a file that starts like UTF-16 as UTF-16; this
        // program's settings are never written so.
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
            bytes.insert(0, ";");
        return bytes;
    }

private:
    // n must be above 0; the result is 0 to n - 1. The remainder is taken by hand because the
    // standard fixes the numbers of std::mt19937 but not those of its distributions.
    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

    // N comes from the array, and each entry is equally likely, so an entry listed twice is drawn
    // twice as often.
    template <std::size_t N>
    std::string pick(const std::string (&choices)[N])
    {
        return choices[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

    std::string lineEnd()
    {
        static const std::string ends[] = {"\n", "\r\n", "\r", "\n\r", "\r\r\n", "\n\n", "\r\n"};
        return pick(ends);
    }

    // Blanks, and bytes that look like blanks but may not be.
    std::string blank()
    {
        // The "s" suffix on the last entry keeps its NUL byte; as a plain literal it would become
        // an empty string.
        static const std::string blanks[] = {"",     "",     "",     " ",     "  ",   "\t",   " \t ",
                                             "\v",   "\f",   "\x1A", "\x1A ", "\x1C", "\x1F", "\xA0",
                                             "\x85", "\x7F", "\x01", "\x08",  "\0"s};
        return pick(blanks);
    }

    // A name, now and then with a stray byte in it or after it.
    std::string name(const std::string (&names)[10])
    {
        std::string text = pick(names);
        // Of 12 draws, 0 appends a NUL and a second name, and 1 puts a blank into the middle:
        // "Main" with a tab becomes "Ma", tab, "in". The blank drawn may be empty, which leaves
        // the name as it was.
        const int stray = below(12);
        if (stray == 0)
            text += "\0"s + pick(names);
        else if (stray == 1)
            text.insert(text.size() / 2, blank());
        return text;
    }

    std::string sectionName()
    {
        // Near misses stand beside the real name: other case, one letter short, one too long,
        // empty, and split by a space.
        static const std::string names[] = {"Main",  "Main", "main",  "MAIN", "Other",
                                            "other", "Mai",  "Mainx", "",     "Ma in"};
        return name(names);
    }

    std::string keyName()
    {
        static const std::string names[] = {"Selected", "Selected", "selected", "SHOW",      "Show",
                                            "Other",    "Selecte",  "Showx",    ";Selected", "[Show"};
        return name(names);
    }

    std::string value()
    {
        static const std::string plain[] = {"0", "1", "2", "257", "-1", "0x1", "$2", "1 ; note", "1=2", "", " 1 ", "x"};
        // Cases 5 to 9 fall to the default, so half of the values are plain ones.
        switch (below(10)) {
        case 0: return "\"" + pick(plain) + "\"";
        case 1: return "'" + pick(plain) + "'";
        case 2: {
            static const std::string odd[] = {"\"1", "1\"", "'1\"", "\"", "'", "\"\"", "''", "\"1\0\""s, "1\0 2"s};
            return pick(odd);
        }
        case 3: {
            // Around the buffer's length, quoted or not.
            const std::size_t length = 2040 + static_cast<std::size_t>(below(12));
            // One digit repeated 2040 to 2051 times; with quotes the text is 2042 to 2053 bytes
            // long.
            const std::string digits(length, static_cast<char>('0' + below(10)));
            return below(2) == 0 ? digits : "\"" + digits + "\"";
        }
        case 4: return pick(plain) + blank() + pick(plain);
        default: return pick(plain);
        }
    }

    std::string garbage()
    {
        std::string bytes;
        // One garbage line in eight may reach 3000 bytes; the others stay within 20.
        const int length = 1 + below(below(8) == 0 ? 3000 : 20);
        for (int i = 0; i < length; ++i) {
            char c = static_cast<char>(below(256));
            // Line ends are replaced so that the garbage stays one line and the count drawn in
            // file() holds.
            if (c == '\r' || c == '\n')
                c = '=';
            bytes += c;
        }
        return bytes;
    }

    std::string line()
    {
        // Of 16 draws, three give a section header, five give one broken or odd form each, and the
        // other eight a key with a value.
        switch (below(16)) {
        case 0:
        case 1:
        case 2:
            return blank() + "[" + blank() + sectionName() + blank() + "]" + (below(6) == 0 ? " ; x" : "") + blank();
        case 3: return blank() + "[" + sectionName() + blank(); // no ']'
        case 4: return blank() + keyName() + blank();           // no '='
        case 5: return ";" + keyName() + "=" + value();
        case 6: return blank();
        case 7: return garbage();
        default: return blank() + keyName() + blank() + "=" + blank() + value() + blank();
        }
    }

    std::mt19937 random_;
};

} // namespace

std::vector<CorpusFile> settingsCorpus(std::uint32_t seed, int count)
{
    Maker maker(seed);
    std::vector<CorpusFile> files;
    files.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "c%05d", i);
        files.push_back({name, maker.file()});
    }
    return files;
}

// The order is part of the contract: answers are matched to these queries by position.
const std::vector<CorpusQuery>& corpusQueries()
{
    static const std::vector<CorpusQuery> queries = {
        {"Main", "Selected"}, {"Main", "Show"}, {"Main", "Other"}, {"Other", "Selected"}};
    return queries;
}

bool readAsUtf8ByTheProfileFunctions(std::string_view bytes)
{
    if (!bytes.starts_with("\xEF\xBB\xBF"))
        return false;
    // Looks past the first mark only, so a second mark counts as bytes beyond ASCII and gives
    // true. A marked file of pure ASCII gives false, as its text is the same either way.
    for (const char c : bytes.substr(3)) {
        // char may be signed, where byte A0 would be negative and miss this test without the cast.
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

std::string visibleBytes(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5C, so an escape in the output cannot be confused
        // with the same characters in the file.
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    // The limit applies to the escaped text: 100 NUL bytes make 400 characters and are cut,
    // possibly within an escape.
    return text.size() > 300 ? text.substr(0, 300) + "..." : text;
}

} // namespace siloma::test
