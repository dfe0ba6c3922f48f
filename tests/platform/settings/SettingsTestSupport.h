#pragma once
// What the settings tests share: a child that runs a test body, and through
// tests/support the private folders (TempFolder), whole-file reads and writes and
// folder listings (TestFiles), other users (Privileges) and the fixture table of
// value texts.

#include "ChildRun.h"
#include "IniFile.h"
#include "Privileges.h"
#include "SettingsFixtureTable.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace siloma::test {

namespace fs = std::filesystem;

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

} // namespace siloma::test
