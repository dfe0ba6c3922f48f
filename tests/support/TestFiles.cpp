/*
 * Reads, writes and lists files for tests, with one version of readBytes() and writeBytes() for
 * Windows and one for POSIX. Reads report trouble in the returned text, while writes and listings
 * throw. Paths stay UTF-8 strings up to the system call or the std::filesystem call, where
 * pathFromUtf8() and utf8Of() convert them as needed.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace siloma::test {

fs::path pathFromUtf8(std::string_view utf8)
{
    // The char8_t string tells fs::path that the text is UTF-8.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

namespace {

std::string unreadable(const std::string& path, const std::string& why)
{
    // ADD_FAILURE() marks the test failed but does not leave the function, so the marker text can
    // still be returned.
    ADD_FAILURE() << "the test cannot read " << path << ": " << why;
    return "<unreadable: " + why + ">";
}

} // namespace

#ifdef _WIN32

std::string readBytes(const std::string& path)
{
    const std::wstring wide = pathFromUtf8(path).wstring();
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "<missing>";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "<folder>";
    // Shared every way, so that the read never stops the program under test.
    HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return unreadable(path, "error " + std::to_string(::GetLastError()));
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    BOOL read = FALSE;
    // A successful read of 0 bytes is the end of the file; a failed read ends the loop too, and
    // read tells the two apart afterwards.
    while ((read = ::ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0)
        bytes.append(chunk, got);
    // Taken before CloseHandle(), which may change the last error.
    const DWORD error = read ? 0 : ::GetLastError();
    ::CloseHandle(file);
    return read ? bytes : unreadable(path, "error " + std::to_string(error));
}

void writeBytes(const std::string& path, std::string_view bytes)
{
    HANDLE file = ::CreateFileW(pathFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write " + path + ": error " + std::to_string(::GetLastError()));
    DWORD written = 0;
    const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                    && written == bytes.size();
    const DWORD error = ok ? 0 : ::GetLastError();
    ::CloseHandle(file);
    if (!ok)
        throw std::runtime_error("cannot write " + path + ": error " + std::to_string(error));
}

#else

std::string readBytes(const std::string& path)
{
    struct stat status {};
    // stat() follows links, so a link to nothing reads as "<missing>". Other errors fail the test:
    // a path that goes through a plain file gives ENOTDIR, not ENOENT.
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT ? "<missing>" : unreadable(path, std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return "<folder>";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return unreadable(path, std::strerror(errno));
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal broke off the read before any byte came; it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Saved first, since close() may overwrite errno.
            const int error = errno;
            ::close(fd);
            return unreadable(path, std::strerror(error));
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

void writeBytes(const std::string& path, std::string_view bytes)
{
    const auto failed = [&path](int error) {
        return std::runtime_error("cannot write " + path + ": " + std::strerror(error));
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw failed(errno);
    std::size_t done = 0;
    // write() may take fewer bytes than asked: if 4 of 10 go out, done is 4 and the next call
    // offers the remaining 6.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so EIO stands in for it.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            throw failed(error);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts as well.
    if (::close(fd) != 0)
        throw failed(errno);
}

#endif

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pathFromUtf8(folder)))
        names.push_back(utf8Of(entry.path().filename()));
    // The directory iterator gives names in no set order; sorting by bytes puts "A" before "a b"
    // and lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string entriesOf(const std::string& folder)
{
    std::string line;
    for (const std::string& name : namesIn(folder)) {
        if (!line.empty())
            line += ' ';
        line += name.find(' ') == std::string::npos ? name : '"' + name + '"';
    }
    return line;
}

} // namespace siloma::test
