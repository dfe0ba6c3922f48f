#pragma once
// What the tests on the Windows API share: UTF-8 and UTF-16 paths, the private
// folders and whole-file reads and writes of tests/support, and child processes of
// the test program itself (a second program holding a file open, two programs
// ending at once).

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "TempFolder.h"
#include "TestFiles.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace siloma::wintest {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

// The system's text for an error code, as FormatMessageW gives it in the user's
// language, in UTF-8, without its trailing line break ("Error N" when the system has
// none, as the file access says).
std::string systemTextOf(DWORD error);

// The temporary folders and whole files that every test shares, with UTF-8 paths.
using siloma::test::entriesOf;
using siloma::test::readBytes;
using siloma::test::TempFolder;
using siloma::test::writeBytes;

// The volume and file index: which file a name leads to (a replacement is another).
std::string fileIdentityOf(const std::string& path);
DWORD attributesOf(const std::string& path); // INVALID_FILE_ATTRIBUTES when missing
void setAttributes(const std::string& path, DWORD attributes);

// The message of the error that IniFile::WriteInteger raises, or "no error".
std::string writeError(const std::string& fileName, std::string_view key, std::int32_t value);

// Makes the current folder another one for the life of the object.
class InFolder {
public:
    explicit InFolder(const std::string& folder);
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    ~InFolder();

private:
    std::wstring previous_;
};

// A named event of the session, manual reset, made unique to this test process.
class Signal {
public:
    explicit Signal(std::string_view purpose);
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal();
    const std::string& name() const { return name_; }
    void set();
    bool waitFor(std::chrono::milliseconds timeout) const;

    // An event made by another process, by name.
    static bool setNamed(const std::string& name);
    static bool waitNamed(const std::string& name, std::chrono::milliseconds timeout);

private:
    std::string name_;
    HANDLE handle_ = nullptr;
};

// Parts of a test that run in a process of their own: the test program started
// again with "--child <role> <arguments...>". A role's body returns the exit code.
using ChildRole = std::function<int(const std::vector<std::string>& arguments)>;
std::map<std::string, ChildRole>& childRoles();
struct RegisterChildRole {
    RegisterChildRole(const char* role, ChildRole body) { childRoles()[role] = std::move(body); }
};

// A child process of the test program in one role; killed when the object goes
// unless it has ended.
class ChildProcess {
public:
    ChildProcess(const std::string& role, const std::vector<std::string>& arguments);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool started() const { return process_ != nullptr; }
    // Why it did not start: CreateProcessW's error code (0 once started).
    unsigned long startError() const { return startError_; }
    // The exit code, or -1 when it has not ended within timeout.
    long waitForExit(std::chrono::milliseconds timeout);
    void kill();

private:
    HANDLE process_ = nullptr;
    unsigned long startError_ = 0;
};

} // namespace siloma::wintest
