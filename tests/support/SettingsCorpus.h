#pragma once
// Settings files made to find where a reader parts from the Windows profile
// functions: every kind of line end, blank and control byte, quotes, NUL bytes, byte
// order marks, duplicate and bare keys, broken headers and long lines, mixed at
// random from a fixed seed, so that every run makes the same files. Plain C++, for
// the Linux and the Windows builds of the tests alike.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace siloma::test {

struct CorpusFile {
    std::string name; // short and unique: "c0001" ...
    std::string bytes;
};

// count files made from seed.
std::vector<CorpusFile> settingsCorpus(std::uint32_t seed, int count);

// What every corpus file is asked about: the program's two keys, a key of the
// program's section that it never writes, and a key of another section.
struct CorpusQuery {
    std::string section;
    std::string key;
};
const std::vector<CorpusQuery>& corpusQueries();

// A file the profile functions read as UTF-8 (it starts with a UTF-8 byte order
// mark) and that has bytes beyond ASCII: they turn such bytes into other
// characters, which this program, reading bytes, does not.
bool readAsUtf8ByTheProfileFunctions(std::string_view bytes);

// A file's bytes as a failure message can show them: printable ASCII as it is,
// every other byte as \xNN, cut after 300 characters.
std::string visibleBytes(std::string_view bytes);

} // namespace siloma::test
