#pragma once
// What the settings tests share: private folders, whole-file reads and writes, the
// children of tests/support (ChildRun, Privileges) under the names these tests use,
// and the fixture table of value texts (its own header, for the Windows build too).

#include "ChildRun.h"
#include "Privileges.h"
#include "IniFile.h"
#include "SettingsFixtureTable.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace siloma::test {

namespace fs = std::filesystem;


// A private folder, readable by everyone so that an unprivileged child can reach it.
using TempDir = TempFolder;

// A file the test cannot read is a fault of the test, never an empty file.
inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "the test cannot read " << path;
        return "(unreadable)";
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline unsigned modeOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return 0xFFFFFFFFu;
    return status.st_mode & 07777u;
}

// The message of the error a write raises, or "no error".
inline std::string writeError(const std::string& fileName, std::string_view key, std::int32_t value)
{
    try {
        siloma::IniFile(fileName).WriteInteger("Main", key, value);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

// Runs body in a child process (ChildRun) and returns what it returned; the child's
// limits and mounts can change without touching the test process.
inline std::string runInChild(const std::function<std::string()>& body)
{
    const ChildOutcome outcome = siloma::test::runInChild(body, std::chrono::seconds(60));
    return outcome.finished ? outcome.output : outcome.describe();
}

// Runs body as another user: uid and gid, with the supplementary groups given
// (Privileges.h; for tests run as root).
inline std::string runAs(uid_t user, gid_t group, std::vector<gid_t> groups, const std::function<std::string()>& body)
{
    return runAsUser(user, group, groups, body);
}

// Runs body without root's rights: as the user nobody when the tests run as root,
// who ignores permission bits (Privileges.h).
inline std::string runUnprivileged(const std::function<std::string()>& body)
{
    return runWithoutRootRights(body);
}

} // namespace siloma::test
