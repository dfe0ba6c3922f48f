// The parts of tests that run in a child process: another program holding a file
// open, a program ending (writing its two choices), a program holding the folder lock,
// a program replacing a whole file again and again, writers killed mid-replacement.

#include "WindowsTestSupport.h"

#include "FileAccess.h"
#include "FileAccessSeam.h"
#include "IniFile.h"
#include "WholeFiles.h"

#include <chrono>
#include <map>
#include <stdexcept>

namespace siloma::wintest {
namespace {

using namespace std::chrono_literals;

DWORD shareModeOf(const std::string& letters)
{
    DWORD share = 0;
    for (const char c : letters)
        share |= c == 'r' ? FILE_SHARE_READ : c == 'w' ? FILE_SHARE_WRITE : c == 'd' ? FILE_SHARE_DELETE : 0;
    return share;
}

// hold-open <path> <read|write> <share letters: r w d, or -> <ready event> <release event>
// Opens the file as another program would and keeps it open until released.
const RegisterChildRole holdOpen("hold-open", [](const std::vector<std::string>& a) {
    if (a.size() != 5)
        return 2;
    const DWORD access = a[1] == "write" ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    HANDLE file = ::CreateFileW(widen(a[0]).c_str(), access, shareModeOf(a[2]), nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    Signal::setNamed(a[3]);
    Signal::waitNamed(a[4], 60s);
    ::CloseHandle(file);
    return 0;
});

// end-program <path> <selected> <show> <gate event>
// Waits for the gate, then writes as the main window's destruction does.
const RegisterChildRole endProgram("end-program", [](const std::vector<std::string>& a) {
    if (a.size() != 4)
        return 2;
    if (!Signal::waitNamed(a[3], 60s))
        return 4;
    try {
        siloma::IniFile settings(a[0]);
        settings.WriteInteger("Main", "Selected", std::stoi(a[1]));
        settings.WriteInteger("Main", "Show", std::stoi(a[2]));
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
});

// replace-whole-again <path> <bytes> <count> <gate event>
// Waits for the gate, then replaces the file whole with bytes count times; exit code
// 1 at the first replacement that was not written.
const RegisterChildRole replaceWholeAgain("replace-whole-again", [](const std::vector<std::string>& a) {
    if (a.size() != 4)
        return 2;
    if (!Signal::waitNamed(a[3], 60s))
        return 4;
    for (int i = std::stoi(a[2]); i > 0; --i) {
        if (!files::replaceWholeFile(a[0], a[1]).written)
            return 1;
    }
    return 0;
});

// hold-lock <path> <ready event>
// Takes the folder lock of path and waits to be killed.
const RegisterChildRole holdLock("hold-lock", [](const std::vector<std::string>& a) {
    if (a.size() != 2)
        return 2;
    const files::FolderLock lock = files::FolderLock::acquireFor(a[0], 5s);
    if (!lock.held())
        return 3;
    Signal::setNamed(a[1]);
    ::Sleep(60000);
    return 0;
});

} // namespace
} // namespace siloma::wintest

namespace siloma::wintest {
namespace {

// The step at which write-killed-at ends its process.
files::seam::Step killStep = files::seam::Step::TemporaryCreated;

bool endProcessAtKillStep(files::seam::Step step)
{
    if (step == killStep)
        ::TerminateProcess(::GetCurrentProcess(), 9);
    return false;
}

// The system's replacement when it has moved the old file to the backup name and
// not yet moved the new one in: the process ends there.
int endProcessInsideReplaceFile(const wchar_t* replaced, const wchar_t*, const wchar_t* backup)
{
    if (backup != nullptr ? ::MoveFileW(replaced, backup) : ::DeleteFileW(replaced))
        ::TerminateProcess(::GetCurrentProcess(), 9);
    return 0;
}

// write-killed-at <path> <TemporaryCreated|TemporaryFull|NewFileInPlace|inside-replace>
// Writes Selected=1 and ends with exit code 9 at that step of the replacement, as a
// kill or a power cut would end it.
const RegisterChildRole writeKilledAt("write-killed-at", [](const std::vector<std::string>& a) {
    using files::seam::Step;
    if (a.size() != 2)
        return 2;
    const std::map<std::string, Step> steps = {{"TemporaryCreated", Step::TemporaryCreated},
                                               {"TemporaryFull", Step::TemporaryFull},
                                               {"NewFileInPlace", Step::NewFileInPlace}};
    if (a[1] == "inside-replace") {
        files::seam::setReplaceFileCall(endProcessInsideReplaceFile);
    } else {
        const auto step = steps.find(a[1]);
        if (step == steps.end())
            return 2;
        killStep = step->second;
        files::seam::setFailHook(endProcessAtKillStep);
    }
    try {
        siloma::IniFile(a[0]).WriteInteger("Main", "Selected", 1);
    } catch (const std::exception&) {
        return 1;
    }
    return 0; // the step was never reached
});

// replace-whole-killed-inside <path> <bytes>
// Replaces the file whole (replaceWholeFile) and ends with exit code 9 inside the
// system's replacement, the old file moved to its backup name and the new one not yet
// in place.
const RegisterChildRole replaceWholeKilledInside("replace-whole-killed-inside", [](const std::vector<std::string>& a) {
    if (a.size() != 2)
        return 2;
    files::seam::setReplaceFileCall(endProcessInsideReplaceFile);
    return files::replaceWholeFile(a[0], a[1]).written ? 0 : 1; // the replacement was never reached
});

} // namespace
} // namespace siloma::wintest
