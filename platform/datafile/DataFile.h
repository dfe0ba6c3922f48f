#pragma once
// A small file of the program's own data beside the settings file (the learner's
// progress): read whole with a bound, written whole through the settings file's
// safe replacement, and moved aside when it turns out not to be what the program
// wrote. Plain C++, no Qt.

#include <cstddef>
#include <string>
#include <string_view>

namespace siloma {

struct DataFileContent {
    enum class Status {
        Missing,    // no such file: nothing to read
        Read,       // bytes hold the whole file
        TooLarge,   // more than the bound: not read
        Unreadable, // a folder, a device, no permission, a read error
    };
    Status status = Status::Missing;
    std::string bytes;
};

// Reads the regular file fileName whole when it has at most maxBytes bytes.
DataFileContent readDataFile(const std::string& fileName, std::size_t maxBytes);

// Renames the file to a free name beside it, "<fileName>.damaged" or
// "<fileName>.damaged-2", ...: the new name, or "" when it could not be moved
// (then it is where it was). No other file is replaced.
std::string moveAside(const std::string& fileName);

// Makes bytes the whole content of fileName in one step: a new file beside it,
// synced and renamed over it, keeping an existing file's owner, group, permission
// bits and extended attributes. A file this process could not replace as itself
// (another owner, other hard links, held open, a folder that takes no new file)
// is left alone. Throws std::runtime_error("Unable to write to " + fileName, with
// what happened in brackets when there is more to say) with the file as it was.
void writeDataFile(const std::string& fileName, std::string_view bytes);

} // namespace siloma
