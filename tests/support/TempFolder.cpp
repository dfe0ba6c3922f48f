/*
 * Makes a uniquely named folder when a TempFolder is constructed and deletes the whole tree in its
 * destructor. The Windows and POSIX branches each supply a separator, a constructor and
 * clearForRemoval(), which the shared destructor runs on an entry before trying to delete it.
 */
#include "TempFolder.h"

#include "TestFiles.h"

#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#else
#include <stdlib.h>
#endif

namespace fs = std::filesystem;

namespace siloma::test {

#ifdef _WIN32

namespace {

constexpr char kSeparator = '\\';

fs::path temporaryRoot()
{
    wchar_t temp[MAX_PATH + 1];
    // The call gives 0 when the variable is unset and the needed size when the buffer is too
    // small, so an overlong value also falls through to the system's folder.
    const DWORD length = ::GetEnvironmentVariableW(L"SILOMA_TEST_TEMP", temp, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        return fs::path(std::wstring(temp, length));
    const DWORD systemLength = ::GetTempPathW(MAX_PATH + 1, temp);
    if (systemLength == 0)
        throw std::runtime_error("no temporary folder");
    return fs::path(std::wstring(temp, systemLength));
}

// Read-only, hidden and system attributes would stop the removal.
void clearForRemoval(const fs::path& entry)
{
    ::SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace

TempFolder::TempFolder(std::string_view name)
{
    // Not mkdtemp's random names: the process id and a count make the name unique here.
    static std::atomic<unsigned> counter{0};
    const fs::path root = temporaryRoot();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = root
                                / pathFromUtf8(std::string(name) + "-" + std::to_string(::GetCurrentProcessId()) + "-"
                                               + std::to_string(counter++));
        // A name already taken, say by a folder left from a process with the same id, makes this
        // fail, and the next count is tried.
        if (::CreateDirectoryW(folder.c_str(), nullptr)) {
            path_ = utf8Of(folder);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

#else

namespace {

constexpr char kSeparator = '/';

// A folder whose permission bits were taken away cannot be emptied.
void clearForRemoval(const fs::path& entry)
{
    std::error_code error;
    // symlink_status() does not follow links, so a link to a folder outside the tree leaves that
    // folder's permissions alone.
    if (fs::is_directory(fs::symlink_status(entry, error)))
        fs::permissions(entry, fs::perms::owner_all, fs::perm_options::add, error);
}

} // namespace

TempFolder::TempFolder(std::string_view name)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    // mkdtemp() writes the chosen name over the X's in pattern, so path_ is copied afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::permissions(path_, fs::perms(0755));
}

#endif

TempFolder::~TempFolder()
{
    std::error_code error;
    const fs::path root = pathFromUtf8(path_);
    clearForRemoval(root);
    // A folder is cleared before increment() opens it; the other way round, a folder with mode 0
    // could not be entered.
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it); it.increment(error))
        clearForRemoval(it->path());
    fs::remove_all(root, error);
}

std::string TempFolder::file(std::string_view name) const
{
    return path_ + kSeparator + std::string(name);
}

} // namespace siloma::test
