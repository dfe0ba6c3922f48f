// The file operations on Windows, over the wide-character Windows API. Paths arrive
// in UTF-8 and are converted to UTF-16 here; "/" and "\" both separate folders.

#include "FileAccess.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <utility>

namespace siloma::files {

namespace {

std::optional<std::wstring> widen(std::string_view utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                             nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          length);
    return wide;
}

std::string narrow(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                             nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr,
                          nullptr);
    return utf8;
}

// The system's text for an error code, in the user's language, in UTF-8.
std::string systemText(DWORD error)
{
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) {
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "Error %lu", static_cast<unsigned long>(error));
        return fallback;
    }
    std::string text = narrow(std::wstring_view(buffer, length));
    ::LocalFree(buffer);
    return text;
}

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The folder part of a path with its final separator, or "" for a bare name.
std::wstring folderPartWithSeparator(const std::wstring& path)
{
    const auto last = std::find_if(path.rbegin(), path.rend(), isSeparator);
    if (last != path.rend())
        return std::wstring(path.begin(), last.base());
    // "C:name" names a file in the current folder of drive C.
    if (path.size() >= 2 && path[1] == L':')
        return path.substr(0, 2);
    return {};
}

std::wstring folderOf(const std::wstring& path)
{
    const std::wstring folder = folderPartWithSeparator(path);
    return folder.empty() ? L"." : folder;
}

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~OwnedHandle()
    {
        if (valid())
            ::CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

// A folder opened for its identity and attributes only.
HANDLE openFolder(const std::wstring& folder, DWORD access)
{
    return ::CreateFileW(folder.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool isMissingError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A disk file that is not a folder; a device or a pipe is none.
bool isRegularFile(HANDLE handle)
{
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        return false;
    BY_HANDLE_FILE_INFORMATION info {};
    return ::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Other programs may keep the file open for reading and writing, as they may on
// other systems, and may replace it; ReplaceFileW itself opens the file again
// beside a handle of ours.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OpenResult openRegular(const std::string& path, DWORD access)
{
    OpenResult result;
    const std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return result;
    HANDLE handle = ::CreateFileW(wide->c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        result.status = isMissingError(::GetLastError()) ? OpenStatus::Missing : OpenStatus::Failed;
        return result;
    }
    File file(handle);
    if (!isRegularFile(handle))
        return result;
    result.status = OpenStatus::Opened;
    result.file = std::move(file);
    return result;
}

// The process's user and the owner that new objects of the process get (the same
// but for an elevated administrator, whose files belong to the Administrators).
std::vector<std::unique_ptr<char[]>> processOwners()
{
    std::vector<std::unique_ptr<char[]>> owners;
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return owners;
    const OwnedHandle tokenHandle(token);
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
        DWORD size = 0;
        ::GetTokenInformation(token, kind, nullptr, 0, &size);
        auto buffer = std::make_unique<char[]>(size == 0 ? 1 : size);
        if (size == 0 || !::GetTokenInformation(token, kind, buffer.get(), size, &size))
            continue;
        // TOKEN_USER and TOKEN_OWNER both begin with the pointer to the SID.
        static_assert(offsetof(TOKEN_USER, User.Sid) == 0 && offsetof(TOKEN_OWNER, Owner) == 0);
        owners.push_back(std::move(buffer));
    }
    return owners;
}

// Whether the file belongs to this process's user, so that a replacement made by
// the process does not take it from someone else (ReplaceFileW carries the access
// list over to the replacement, not the owner).
bool ownedByProcess(HANDLE file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool same = false;
    for (const auto& processOwner : processOwners())
        same = same || (owner != nullptr && ::EqualSid(owner, *reinterpret_cast<PSID*>(processOwner.get())));
    ::LocalFree(descriptor);
    return same;
}

} // namespace

std::string nameInCurrentFolder(std::string_view name)
{
    return ".\\" + std::string(name);
}

// ---- File ----------------------------------------------------------------------

File::File(Handle handle) : handle_(handle) {}

File::~File()
{
    if (handle_ != nullptr)
        ::CloseHandle(handle_);
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (handle_ != nullptr)
            ::CloseHandle(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

bool File::isOpen() const
{
    return handle_ != nullptr;
}

long long File::read(char* buffer, std::size_t size)
{
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, wanted, &got, nullptr))
        return -1;
    return got;
}

bool File::readToEnd(std::string& bytes)
{
    LARGE_INTEGER size {};
    if (::GetFileSizeEx(handle_, &size) && size.QuadPart > 0)
        bytes.reserve(bytes.size() + static_cast<std::size_t>(size.QuadPart));
    char chunk[64 * 1024];
    for (;;) {
        const long long n = read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

bool File::writeAt(std::uint64_t offset, std::string_view data)
{
    while (!data.empty()) {
        OVERLAPPED at {};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle_, data.data(), wanted, &written, &at) || written == 0)
            return false;
        data.remove_prefix(written);
        offset += written;
    }
    return true;
}

bool File::resize(std::uint64_t size)
{
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool File::sync()
{
    return ::FlushFileBuffers(handle_) != 0;
}

std::optional<FileFacts> File::facts() const
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(handle_, &info))
        return std::nullopt;
    FileFacts facts;
    facts.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts.ownedByProcess = ownedByProcess(handle_);
    facts.singleLink = info.nNumberOfLinks == 1;
    // Opening it again for deletion asks every other handle's sharing, as a rename does.
    const OwnedHandle again(::ReOpenFile(handle_, DELETE, kShareAll, 0));
    facts.replaceable = again.valid();
    // The read-only attribute binds administrators too; the access list is checked
    // by the system when the file is opened for writing.
    facts.writeAllowed = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    return facts;
}

// ---- Opening -------------------------------------------------------------------

OpenResult openForReading(const std::string& path)
{
    return openRegular(path, GENERIC_READ);
}

OpenResult openForUpdate(const std::string& path)
{
    OpenResult result = openRegular(path, GENERIC_READ | GENERIC_WRITE);
    // Windows refuses to open a read-only file for writing, but not every system
    // that runs Windows programs does (Wine run as root), so it is asked here too.
    BY_HANDLE_FILE_INFORMATION info {};
    if (result.status == OpenStatus::Opened
        && (!::GetFileInformationByHandle(result.file.nativeHandle(), &info)
            || (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0))
        return {OpenStatus::Failed, File()};
    return result;
}

// The system follows symbolic links and junctions anywhere in the path and names
// the file it reached; ReplaceFileW on the link's own name would put a plain file
// in place of the link.
std::optional<std::string> resolveLinks(const std::string& path)
{
    const std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return std::nullopt;
    const OwnedHandle file(::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return isMissingError(::GetLastError()) ? std::optional<std::string>(path) : std::nullopt;
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file.get(), final.data(), static_cast<DWORD>(final.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return path; // a file system that cannot name it: the name given reaches it
        if (length < final.size()) {
            final.resize(length);
            return narrow(final);
        }
        final.resize(length + 1);
    }
}

// ---- Replacing -----------------------------------------------------------------

bool folderTakesNewFiles(const std::string& path)
{
    const std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return false;
    // The open itself is the system's access check for adding a file to the folder.
    const OwnedHandle folder(openFolder(folderOf(*wide), FILE_ADD_FILE | SYNCHRONIZE));
    return folder.valid();
}

namespace {

// A new file beside a path, with a name of its own; deleted again unless it has
// been put in place of the path.
class TemporaryFile {
public:
    TemporaryFile(const std::wstring& path, DWORD attributes)
    {
        static std::atomic<unsigned> counter {0};
        const std::wstring folder = folderPartWithSeparator(path);
        const std::wstring base = path.substr(folder.size());
        const std::wstring prefix =
            folder + L"." + base + L".tmp-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::wstring name = prefix + std::to_wstring(counter++);
            HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
            if (handle != INVALID_HANDLE_VALUE) {
                name_ = std::move(name);
                handle_ = handle;
                return;
            }
            if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
                return;
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
        if (!name_.empty())
            ::DeleteFileW(name_.c_str());
    }

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

    bool writeAll(std::string_view data)
    {
        while (!data.empty()) {
            const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(handle_, data.data(), wanted, &written, nullptr) || written == 0)
                return false;
            data.remove_prefix(written);
        }
        return true;
    }

    // Flushes and closes the file; a late write error can show here.
    bool finish()
    {
        const bool flushed = ::FlushFileBuffers(handle_) != 0;
        return ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0 && flushed;
    }

    // Puts the file in place of an existing file, which keeps its name, access list
    // and attributes; from then on it is no longer temporary.
    bool replace(const std::wstring& path)
    {
        if (!::ReplaceFileW(path.c_str(), name_.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return false;
        name_.clear();
        return true;
    }

    // Gives the file the name path, where nothing was.
    bool moveTo(const std::wstring& path)
    {
        if (!::MoveFileExW(name_.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return false;
        name_.clear();
        return true;
    }

private:
    std::wstring name_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

} // namespace

bool replaceWhole(const std::string& path, const std::vector<std::string_view>& pieces, const File* existing)
{
    const std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return false;
    // The new file starts with the old one's attributes (hidden, archive, ...), so that
    // the replacement has them whatever the file system carries over.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (existing != nullptr) {
        BY_HANDLE_FILE_INFORMATION info {};
        if (!::GetFileInformationByHandle(existing->nativeHandle(), &info))
            return false;
        attributes = info.dwFileAttributes
                     & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                        | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (attributes == 0)
            attributes = FILE_ATTRIBUTE_NORMAL;
    }
    TemporaryFile temporary(*wide, attributes);
    if (!temporary.valid())
        return false;
    for (const std::string_view piece : pieces) {
        if (!temporary.writeAll(piece))
            return false;
    }
    if (!temporary.finish())
        return false;
    return existing != nullptr ? temporary.replace(*wide) : temporary.moveTo(*wide);
}

// ---- Folder lock ---------------------------------------------------------------
//
// A named mutex of the session, named after the folder's identity (its volume's
// serial number and its file index, the same through every path that reaches it).
// The system releases it when its owner ends, however it ends, and it needs no file
// in the folder, which may be one the user cannot write. A mutex belongs to the
// thread that took it: the lock is released on that thread.

FolderLock::~FolderLock()
{
    if (handle_ != nullptr) {
        ::ReleaseMutex(handle_);
        ::CloseHandle(handle_);
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        if (handle_ != nullptr) {
            ::ReleaseMutex(handle_);
            ::CloseHandle(handle_);
        }
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

FolderLock FolderLock::acquireFor(const std::string& path, std::chrono::milliseconds wait)
{
    FolderLock lock;
    const std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return lock;
    BY_HANDLE_FILE_INFORMATION info {};
    {
        const OwnedHandle folder(openFolder(folderOf(*wide), FILE_READ_ATTRIBUTES));
        if (!folder.valid() || !::GetFileInformationByHandle(folder.get(), &info))
            return lock;
    }
    wchar_t name[96];
    std::swprintf(name, sizeof name / sizeof name[0], L"Local\\Siloma.FolderLock.%08lx.%08lx%08lx",
                  static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh), static_cast<unsigned long>(info.nFileIndexLow));
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
    if (mutex == nullptr)
        return lock;
    const auto milliseconds = static_cast<DWORD>(std::clamp<long long>(wait.count(), 0, INFINITE - 1));
    const DWORD waited = ::WaitForSingleObject(mutex, milliseconds);
    // WAIT_ABANDONED: the last owner ended without releasing it; the lock is ours now.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return lock;
    }
    lock.handle_ = mutex;
    return lock;
}

bool FolderLock::held() const
{
    return handle_ != nullptr;
}

// ---- Whole files ---------------------------------------------------------------

WholeFile readWholeRegularFile(const std::string& path, std::uint64_t maxBytes)
{
    WholeFile result;
    const auto fail = [&result](DWORD error) {
        result.bytes.clear();
        result.systemText = systemText(error);
        return std::move(result);
    };
    const std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return fail(ERROR_INVALID_NAME);
    // Other readers are let in, writers are kept out: a file that another program
    // holds open for writing is refused.
    const OwnedHandle file(::CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid())
        return fail(::GetLastError());
    if (!isRegularFile(file.get()))
        return fail(ERROR_INVALID_PARAMETER);
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(file.get(), &size))
        return fail(::GetLastError());
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes)
        return fail(ERROR_FILE_TOO_LARGE);
    result.bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr))
            return fail(::GetLastError());
        if (got == 0)
            break;
        result.bytes.append(chunk, got);
        if (result.bytes.size() > maxBytes) // grown while being read
            return fail(ERROR_FILE_TOO_LARGE);
    }
    result.read = true;
    return result;
}

} // namespace siloma::files
