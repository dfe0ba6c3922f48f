// The file operations on Windows, over the wide-character Windows API. Paths arrive
// in UTF-8 and are converted to UTF-16 here; "/" and "\" both separate folders.

#include "FileAccess.h"
#include "FileAccessInternal.h"
#include "FileAccessSeam.h"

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
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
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
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Other programs may keep the file open for reading and writing, as they may on
// other systems, and may replace it; ReplaceFileW itself opens the file again
// beside a handle of ours.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens the regular file at path with access, letting in the others of share; the
// error says why not.
OpenResult openRegular(const std::string& path, DWORD access, DWORD share = kShareAll,
                       DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    OpenResult result;
    const std::optional<std::wstring> wide = widen(path);
    if (!wide) {
        result.error = ERROR_INVALID_NAME;
        return result;
    }
    HANDLE handle = ::CreateFileW(wide->c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        result.status = isMissingError(error) ? OpenStatus::Missing : OpenStatus::Failed;
        result.error = static_cast<int>(error);
        return result;
    }
    File file(handle);
    if (!isRegularFile(handle)) {
        result.error = ERROR_INVALID_PARAMETER;
        return result;
    }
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

// ---- Shared steps --------------------------------------------------------------

void detail::closeHandle(File::Handle handle)
{
    ::CloseHandle(handle);
}

std::optional<std::uint64_t> detail::sizeOf(File::Handle handle)
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size))
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

void detail::releaseLock(FolderLock::Handle handle)
{
    ::ReleaseMutex(handle);
    ::CloseHandle(handle);
}

// ---- Place ---------------------------------------------------------------------

Place::~Place() = default;
Place::Place(Place&& other) noexcept = default;
Place& Place::operator=(Place&& other) noexcept = default;

bool Place::known() const
{
    return !name_.empty();
}

std::string Place::path() const
{
    return folderText_ + name_;
}

std::string Place::pathBeside(std::string_view name) const
{
    return folderText_ + std::string(name);
}

// ---- File ----------------------------------------------------------------------

long long File::read(char* buffer, std::size_t size)
{
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, wanted, &got, nullptr))
        return -1;
    return got;
}

bool File::writeAt(std::uint64_t offset, std::string_view data)
{
    if (seam::fails(seam::Step::WriteAt)) {
        ::SetLastError(ERROR_DISK_FULL);
        return false;
    }
    while (!data.empty()) {
        OVERLAPPED at{};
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
    if (seam::fails(seam::Step::Resize))
        return false;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool File::sync()
{
    if (seam::fails(seam::Step::Sync))
        return false;
    return ::FlushFileBuffers(handle_) != 0;
}

std::optional<FileFacts> File::facts() const
{
    BY_HANDLE_FILE_INFORMATION info{};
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

namespace {

// The place of a file named path: its folder part and its name.
Place placeOfName(const std::string& path);

} // namespace

struct PlaceAccess {
    static void set(Place& place, std::string folderText, std::string name)
    {
        place.folderText_ = std::move(folderText);
        place.name_ = std::move(name);
    }
};

namespace {

Place placeOfName(const std::string& path)
{
    Place place;
    const auto last = std::find_if(path.rbegin(), path.rend(), [](char c) { return c == '\\' || c == '/'; });
    std::size_t split = static_cast<std::size_t>(path.rend() - last);
    if (last == path.rend() && path.size() >= 2 && path[1] == ':')
        split = 2; // "C:name": a file in the current folder of drive C
    if (split < path.size())
        PlaceAccess::set(place, path.substr(0, split), path.substr(split));
    return place;
}

// The place of an open file: the system's final path of it, links and junctions
// followed, so that a replacement changes the file that was opened and not a link
// to it. The name given when the file system cannot name the file.
Place placeOfOpenFile(HANDLE file, const std::string& path)
{
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return placeOfName(path);
        if (length < final.size()) {
            final.resize(length);
            return placeOfName(narrow(final));
        }
        final.resize(length + 1);
    }
}

bool sameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return ::GetFileInformationByHandle(a, &first) && ::GetFileInformationByHandle(b, &second)
           && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh
           && first.nFileIndexLow == second.nFileIndexLow;
}

bool exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

OpenResult openForReading(const std::string& path)
{
    return openRegular(path, GENERIC_READ);
}

OpenResult openForUpdate(const std::string& path)
{
    OpenResult result = openRegular(path, GENERIC_READ | GENERIC_WRITE);
    // Windows refuses to open a read-only file for writing, but not every system
    // that runs Windows programs does (Wine run as root), so it is asked here too.
    BY_HANDLE_FILE_INFORMATION info{};
    if (result.status == OpenStatus::Opened
        && (!::GetFileInformationByHandle(result.file.nativeHandle(), &info)
            || (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0))
        return {OpenStatus::Failed, File(), Place(), ERROR_ACCESS_DENIED};
    if (result.status == OpenStatus::Opened)
        result.place = placeOfOpenFile(result.file.nativeHandle(), path);
    else if (result.status == OpenStatus::Missing)
        result.place = placeOfName(path);
    return result;
}

bool stillNames(const Place& place, const File& file)
{
    const std::optional<std::wstring> wide = widen(place.path());
    if (!place.known() || !wide)
        return false;
    const OwnedHandle named(::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return named.valid() && sameFile(named.get(), file.nativeHandle());
}

// ---- Replacing -----------------------------------------------------------------

bool folderTakesNewFiles(const Place& place)
{
    const std::optional<std::wstring> wide = widen(place.path());
    if (!place.known() || !wide)
        return false;
    // The open itself is the system's access check for adding a file to the folder.
    const OwnedHandle folder(openFolder(folderOf(*wide), FILE_ADD_FILE | SYNCHRONIZE));
    return folder.valid();
}

namespace {

int WINAPI systemReplaceFile(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup)
{
    return ::ReplaceFileW(replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

std::atomic<seam::ReplaceFileCall> replaceFileOverride{nullptr};

// A name beside path for a file of this process ("tmp" for a new file, "old" for
// the old file kept during a replacement) that no file has yet.
std::wstring unusedNameBeside(const std::wstring& path, const wchar_t* kind)
{
    static std::atomic<unsigned> counter{0};
    const std::wstring folder = folderPartWithSeparator(path);
    const std::wstring base = path.substr(folder.size());
    const std::wstring prefix = folder + L"." + base + L"." + kind + L"-" + std::to_wstring(::GetCurrentProcessId())
                                + L"-";
    std::wstring name;
    do
        name = prefix + std::to_wstring(counter++);
    while (exists(name));
    return name;
}

// A new file beside a path, with a name of its own; deleted again unless it has
// been put in place of the path.
class TemporaryFile {
public:
    TemporaryFile(const std::wstring& path, DWORD attributes)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::wstring name = unusedNameBeside(path, L"tmp");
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
    // and attributes; from then on it is no longer temporary. The system moves the
    // old file to a backup name first: when the replacement fails after that move (the
    // system's ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, or any failure once the old file has
    // left its name), the old file is put back; when it cannot be, it stays under the
    // backup name. A process ended between the two moves leaves the backup, which the
    // next start puts back (recoverInterruptedReplacement).
    ReplaceOutcome replace(const std::wstring& path)
    {
        ReplaceOutcome outcome;
        const std::wstring backup = unusedNameBeside(path, L"old");
        const seam::ReplaceFileCall call = replaceFileOverride.load();
        if ((call != nullptr ? call : systemReplaceFile)(path.c_str(), name_.c_str(), backup.c_str())) {
            name_.clear();
            static_cast<void>(seam::fails(seam::Step::NewFileInPlace)); // a test may end the process here
            ::DeleteFileW(backup.c_str());
            outcome.result = ReplaceResult::Replaced;
            return outcome;
        }
        if (exists(backup)) {
            if (::MoveFileExW(backup.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                outcome.result = ReplaceResult::Failed;
            } else {
                outcome.result = ReplaceResult::FailedOldFileElsewhere;
                outcome.keptAt = narrow(backup);
            }
        }
        return outcome;
    }

    // Gives the file the name path, where nothing is.
    bool moveTo(const std::wstring& path)
    {
        if (!::MoveFileExW(name_.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
            return false;
        name_.clear();
        return true;
    }

private:
    std::wstring name_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

} // namespace

void seam::setReplaceFileCall(ReplaceFileCall call)
{
    replaceFileOverride.store(call);
}

seam::ReplaceFileCall seam::replaceFileCall()
{
    const ReplaceFileCall call = replaceFileOverride.load();
    return call != nullptr ? call : systemReplaceFile;
}

ReplaceOutcome replaceWhole(const Place& place, const std::vector<std::string_view>& pieces, const File* existing)
{
    ReplaceOutcome outcome;
    const std::optional<std::wstring> wide = widen(place.path());
    if (!place.known() || !wide)
        return outcome;
    // The new file starts with the old one's attributes (hidden, archive, ...), so that
    // the replacement has them whatever the file system carries over.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (existing != nullptr) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(existing->nativeHandle(), &info))
            return outcome;
        attributes = info.dwFileAttributes
                     & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                        | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (attributes == 0)
            attributes = FILE_ATTRIBUTE_NORMAL;
    }
    TemporaryFile temporary(*wide, attributes);
    if (!temporary.valid() || seam::fails(seam::Step::TemporaryCreated))
        return outcome;
    for (const std::string_view piece : pieces) {
        if (!temporary.writeAll(piece))
            return outcome;
    }
    if (!temporary.finish() || seam::fails(seam::Step::TemporaryFull))
        return outcome;
    // The name must still lead to the file that was read: a change another program
    // made meanwhile is not replaced unseen (the folder lock keeps out only this
    // program's other writers).
    if (existing != nullptr && !stillNames(place, *existing))
        return outcome;
    if (existing != nullptr)
        return temporary.replace(*wide);
    if (temporary.moveTo(*wide))
        outcome.result = ReplaceResult::Replaced;
    return outcome;
}

namespace {

// The files of kind ("tmp", "old") beside path that writers which no longer run left.
std::vector<std::wstring> filesOfGoneWriters(const std::wstring& path, std::string_view kind)
{
    std::vector<std::wstring> stale;
    const std::wstring folder = folderPartWithSeparator(path);
    const std::string name = narrow(path.substr(folder.size()));
    const std::optional<std::wstring> wideKind = widen(kind);
    if (!wideKind)
        return stale;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + L"." + path.substr(folder.size()) + L"." + *wideKind + L"-*";
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return stale;
    do {
        const unsigned long owner = detail::temporaryOwner(narrow(found.cFileName), name, kind);
        if (owner == 0 || owner == ::GetCurrentProcessId() || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        const OwnedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, owner));
        DWORD exitCode = 0;
        // No such process, or one that has ended and is only still held open.
        const bool gone = process.valid() ? ::GetExitCodeProcess(process.get(), &exitCode) && exitCode != STILL_ACTIVE
                                          : ::GetLastError() == ERROR_INVALID_PARAMETER;
        if (gone)
            stale.push_back(folder + found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(stale.begin(), stale.end());
    return stale;
}

} // namespace

void removeStaleTemporaries(const Place& place)
{
    const std::optional<std::wstring> wide = widen(place.path());
    if (!place.known() || !wide)
        return;
    for (const std::wstring& name : filesOfGoneWriters(*wide, "tmp"))
        ::DeleteFileW(name.c_str());
}

bool recoverInterruptedReplacement(const std::string& path)
{
    const std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return false;
    bool putBack = false;
    for (const std::wstring& backup : filesOfGoneWriters(*wide, "old")) {
        // Without replacing: a file at the name (one put back just before) stays, and
        // a backup that cannot be put back stays too.
        if (!exists(*wide))
            putBack = ::MoveFileExW(backup.c_str(), wide->c_str(), MOVEFILE_WRITE_THROUGH) || putBack;
        else
            ::DeleteFileW(backup.c_str());
    }
    return putBack;
}

namespace {

// Writes bytes to the new file name, flushed; false, with nothing left at name, when
// that cannot be done.
bool writeNewFile(const std::wstring& name, std::string_view bytes)
{
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = true;
    for (std::string_view rest = bytes; written && !rest.empty();) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1u << 30));
        written = ::WriteFile(file, rest.data(), wanted, &count, nullptr) && count != 0
                  && !seam::fails(seam::Step::CopyWrite);
        rest.remove_prefix(written ? count : 0);
    }
    written = written && ::FlushFileBuffers(file) != 0;
    const DWORD error = ::GetLastError();
    // Closed before it is deleted: a file still open without delete sharing stays.
    if (!::CloseHandle(file) || !written) {
        ::DeleteFileW(name.c_str());
        ::SetLastError(written ? ::GetLastError() : error);
        return false;
    }
    return true;
}

// Keeps bytes under name, whole or not at all: written to a name of its own first and
// then given name, which must be free.
bool keepWholeAt(const std::wstring& name, std::string_view bytes)
{
    const std::wstring temporary = unusedNameBeside(name, L"tmp");
    if (!writeNewFile(temporary, bytes))
        return false;
    if (::MoveFileExW(temporary.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    ::SetLastError(error);
    return false;
}

} // namespace

std::string keepCopyBeside(const Place& place, std::string_view bytes)
{
    if (!place.known())
        return {};
    for (int number = 1; number <= 9; ++number) {
        const std::string name = place.pathBeside(place.name() + ".previous"
                                                  + (number == 1 ? "" : "-" + std::to_string(number)));
        const std::optional<std::wstring> wide = widen(name);
        if (wide && keepWholeAt(*wide, bytes))
            return name;
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    const std::optional<std::wstring> base = widen(place.name());
    if (length == 0 || length > MAX_PATH || !base)
        return {};
    const std::wstring name = unusedNameBeside(std::wstring(folder, length) + *base, L"previous");
    return writeNewFile(name, bytes) ? narrow(name) : std::string();
}

// ---- Folder lock ---------------------------------------------------------------
//
// A named mutex of the session, named after the folder's identity (its volume's
// serial number and its file index, the same through every path that reaches it).
// The system releases it when its owner ends, however it ends, and it needs no file
// in the folder, which may be one the user cannot write. A mutex belongs to the
// thread that took it: the lock is released on that thread.

FolderLock FolderLock::acquireFor(const std::string& path, std::chrono::milliseconds wait)
{
    FolderLock lock;
    const std::optional<std::wstring> wide = widen(path);
    if (!wide)
        return lock;
    BY_HANDLE_FILE_INFORMATION info{};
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

FolderLock FolderLock::acquireFor(const Place& place, std::chrono::milliseconds wait)
{
    return place.known() ? acquireFor(place.path(), wait) : FolderLock();
}

// ---- Whole files ---------------------------------------------------------------

WholeFile detail::readWhole(const std::string& path, std::uint64_t maxBytes, WhileReading others)
{
    WholeFile result;
    const auto fail = [&result](WholeFile::Status status, DWORD error) {
        result.status = status;
        result.bytes.clear();
        result.systemText = systemText(error);
        return std::move(result);
    };
    // Other readers are always let in; writers only when asked: then a file that
    // another program holds open for writing is refused.
    const DWORD share = others == WhileReading::LetWritersIn ? kShareAll : FILE_SHARE_READ;
    OpenResult opened = openRegular(path, GENERIC_READ, share, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
    if (opened.status == OpenStatus::Missing)
        return fail(WholeFile::Status::Missing, static_cast<DWORD>(opened.error));
    if (opened.status != OpenStatus::Opened)
        return fail(WholeFile::Status::Unreadable, static_cast<DWORD>(opened.error));
    bool tooLarge = false;
    if (!detail::appendToEnd(opened.file, result.bytes, maxBytes, tooLarge))
        return tooLarge ? fail(WholeFile::Status::TooLarge, ERROR_FILE_TOO_LARGE)
                        : fail(WholeFile::Status::Unreadable, ::GetLastError());
    result.status = WholeFile::Status::Read;
    return result;
}

// ---- Renaming ------------------------------------------------------------------

detail::NewName detail::renameWithoutReplacing(const std::string& path, const std::string& newPath)
{
    const std::optional<std::wstring> from = widen(path);
    const std::optional<std::wstring> to = widen(newPath);
    if (!from || !to)
        return NewName::Failed;
    // Without MOVEFILE_REPLACE_EXISTING the system refuses a name that is taken.
    if (::MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_WRITE_THROUGH))
        return NewName::Given;
    const DWORD error = ::GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? NewName::Taken : NewName::Failed;
}

} // namespace siloma::files
