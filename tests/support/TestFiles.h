#pragma once
// Whole files and folder listings as tests make and check them, on POSIX and
// Windows alike. Paths are UTF-8 text.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace siloma::test {

// The bytes of a file. In their place: "<missing>" when nothing is at path,
// "<folder>" for a folder, and "<unreadable: why>" for a file the test cannot read,
// which also fails the test: a test's own read never passes for an empty file.
std::string readBytes(const std::string& path);

// Makes path hold exactly bytes (created when missing, emptied first when not);
// throws, saying why, when that cannot be done.
void writeBytes(const std::string& path, std::string_view bytes);

// The names in a folder, sorted; throws when it cannot be listed, which must never
// pass for an empty folder.
std::vector<std::string> namesIn(const std::string& folder);

// namesIn() in one line, separated by blanks; a name that holds a blank is shown
// in double quotes.
std::string entriesOf(const std::string& folder);

// The file system's path for UTF-8 text and back (on Windows the system's paths are
// UTF-16, and a plain std::string would be taken in the ANSI code page).
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8Of(const std::filesystem::path& path);

} // namespace siloma::test
