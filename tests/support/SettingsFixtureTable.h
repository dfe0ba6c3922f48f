#pragma once
// The shared fixture table of value texts (fixtures/settings-read-cases.tsv): one
// settings file a row with the value text the profile functions give for "Selected"
// of "Main". Plain C++, for the Linux and the Windows builds of the tests alike.

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace siloma::test {

// Undoes the table's escapes: \n \r \t \\ \xNN, and c{N} for the character c N times.
inline std::string unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char kind = text[++i];
            if (kind == 'n')
                out += '\n';
            else if (kind == 'r')
                out += '\r';
            else if (kind == 't')
                out += '\t';
            else if (kind == '\\')
                out += '\\';
            else if (kind == 'x' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else
                throw std::runtime_error("unknown escape in fixture: " + std::string(text));
            continue;
        }
        const std::size_t close = text.find('}', i);
        if (c == '{' && !out.empty() && close != std::string_view::npos && close > i + 1
            && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           text.begin() + static_cast<std::ptrdiff_t>(close),
                           [](char d) { return d >= '0' && d <= '9'; })) {
            const auto count = std::stoul(std::string(text.substr(i + 1, close - i - 1)));
            out.append(count - 1, out.back());
            i = close;
            continue;
        }
        out += c;
    }
    return out;
}

struct ReadCase {
    std::string name;
    std::string file;
    std::string valueText;
};

inline std::vector<ReadCase> loadReadCases(const char* fixtureFile)
{
    std::ifstream in(fixtureFile, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("fixture missing: ") + fixtureFile);
    std::vector<ReadCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> columns;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            columns.push_back(line.substr(start, tab - start));
        columns.push_back(line.substr(start));
        if (columns.size() != 3)
            throw std::runtime_error("fixture line without three columns: " + line);
        cases.push_back({columns[0], unescape(columns[1]), unescape(columns[2])});
    }
    return cases;
}

} // namespace siloma::test
