/*
 * Gives the Windows tests their UTF-8 and UTF-16 conversions, file checks, named events and child
 * processes. Paths and names are UTF-8 strings here and are widened just before a wide API call. A
 * child is this same executable started with "--child" and a role, which main looks up in
 * childRoles(). Parent and child share no handles: the parent passes a Signal's name as an
 * argument, and the child reaches the event through setNamed or waitNamed.
 */
#include "WindowsTestSupport.h"

#include "IniFile.h"

#include <shellapi.h>

#include <atomic>
#include <stdexcept>

namespace siloma::wintest {

std::wstring widen(std::string_view utf8)
{
    // The conversion call treats a length of 0 as an error, so empty text is answered before it.
    if (utf8.empty())
        return {};
    // The first call only measures and the second fills. With explicit lengths no terminator is
    // counted: the 3 bytes of "か" give a length of 1.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                             nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string systemTextOf(DWORD error)
{
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length > 0 ? narrow(std::wstring_view(buffer, length)) : "Error " + std::to_string(error);
    ::LocalFree(buffer);
    // System messages end in a line break: "Access is denied.\r\n" becomes "Access is denied.".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// ---- Files -------------------------------------------------------------------

std::string fileIdentityOf(const std::string& path)
{
    // Asking for attributes only, and sharing everything, lets this open a file that another
    // program holds. Without the backup-semantics flag a folder cannot be opened, so it gives
    // "<unknown>".
    HANDLE file = ::CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    if (!known)
        return "<unknown>";
    // Volume and file index identify the file, not its name: two hard links to one file give the
    // same text.
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":"
           + std::to_string(info.nFileIndexLow);
}

DWORD attributesOf(const std::string& path)
{
    // A missing file gives INVALID_FILE_ATTRIBUTES, not an exception.
    return ::GetFileAttributesW(widen(path).c_str());
}

void setAttributes(const std::string& path, DWORD attributes)
{
    if (!::SetFileAttributesW(widen(path).c_str(), attributes))
        throw std::runtime_error("cannot set the attributes of " + path);
}

std::string writeError(const std::string& fileName, std::string_view key, std::int32_t value)
{
    try {
        // Exceptions other than std::runtime_error pass through to the test.
        siloma::IniFile(fileName).WriteInteger("Main", key, value);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

InFolder::InFolder(const std::string& folder)
{
    wchar_t current[MAX_PATH + 1];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH + 1, current);
    // The working folder belongs to the whole process, so nested InFolder objects must end in
    // reverse order.
    previous_.assign(current, length);
    if (!::SetCurrentDirectoryW(widen(folder).c_str()))
        throw std::runtime_error("cannot enter " + folder);
}

InFolder::~InFolder()
{
    ::SetCurrentDirectoryW(previous_.c_str());
}

// ---- Signals -----------------------------------------------------------------

Signal::Signal(std::string_view purpose)
{
    // The process id separates programs running at once, the counter the signals within one: the
    // first, for "gate" in process 4242, is "Local\siloma-test-gate-4242-0".
    static std::atomic<unsigned> counter{0};
    name_ = "Local\\siloma-test-" + std::string(purpose) + "-" + std::to_string(::GetCurrentProcessId()) + "-"
            + std::to_string(counter++);
    // Manual reset, initially unset: once set it stays set, so one set() releases several waiters,
    // even one that starts waiting later.
    handle_ = ::CreateEventW(nullptr, TRUE, FALSE, widen(name_).c_str());
    if (handle_ == nullptr)
        throw std::runtime_error("cannot make the event " + name_);
}

Signal::~Signal()
{
    ::CloseHandle(handle_);
}

void Signal::set()
{
    ::SetEvent(handle_);
}

bool Signal::waitFor(std::chrono::milliseconds timeout) const
{
    return ::WaitForSingleObject(handle_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

bool Signal::setNamed(const std::string& name)
{
    // Opens but never creates, so the Signal that made the event must still exist; otherwise the
    // result is false.
    HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, widen(name).c_str());
    if (event == nullptr)
        return false;
    const bool set = ::SetEvent(event) != 0;
    ::CloseHandle(event);
    return set;
}

bool Signal::waitNamed(const std::string& name, std::chrono::milliseconds timeout)
{
    HANDLE event = ::OpenEventW(SYNCHRONIZE, FALSE, widen(name).c_str());
    if (event == nullptr)
        return false;
    const bool signalled = ::WaitForSingleObject(event, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
    ::CloseHandle(event);
    return signalled;
}

// ---- Child processes -----------------------------------------------------------

std::map<std::string, ChildRole>& childRoles()
{
    // Built on the first call, so roles can be registered during static initialisation in whatever
    // order the source files come.
    static std::map<std::string, ChildRole> roles;
    return roles;
}

ChildProcess::ChildProcess(const std::string& role, const std::vector<std::string>& arguments)
{
    wchar_t program[MAX_PATH + 1];
    const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
    std::wstring commandLine = L"\"" + std::wstring(program, length) + L"\" --child " + widen(role);
    // The quotes keep a path with spaces as one argument; the role is unquoted and must contain
    // none.
    for (const std::string& argument : arguments)
        commandLine += L" \"" + widen(argument) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may modify the command line, hence the writable buffer.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        // A failed start is recorded, not thrown; waitForExit then returns -1.
        startError_ = ::GetLastError();
        return;
    }
    ::CloseHandle(process.hThread);
    process_ = process.hProcess;
}

ChildProcess::~ChildProcess()
{
    if (process_ != nullptr) {
        // A child still running is ended here, so it cannot outlive the test and keep its files
        // open.
        if (::WaitForSingleObject(process_, 0) != WAIT_OBJECT_0)
            kill();
        ::CloseHandle(process_);
    }
}

long ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    // A timeout also gives -1, and the child keeps running.
    if (process_ == nullptr || ::WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    return static_cast<long>(code);
}

void ChildProcess::kill()
{
    // Termination is asynchronous, so this waits up to 10 seconds for the process to be gone; its
    // exit code is then 99.
    if (process_ != nullptr) {
        ::TerminateProcess(process_, 99);
        ::WaitForSingleObject(process_, 10000);
    }
}

} // namespace siloma::wintest
