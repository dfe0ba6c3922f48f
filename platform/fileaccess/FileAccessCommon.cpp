// The parts of the file access that do not depend on the system: moving and closing
// files and locks, reading to the end, the names of temporary files, the test seam.

#include "FileAccessInternal.h"
#include "FileAccessSeam.h"

#include <atomic>
#include <utility>
#include <vector>

namespace siloma::files {

namespace {

#ifdef _WIN32
// These must equal the default handle_ values in FileAccess.h, or a default-constructed object
// would count as open or held. POSIX uses -1 because 0 is a valid descriptor.
constexpr File::Handle kNoFile = nullptr;
constexpr FolderLock::Handle kNoLock = nullptr;
#else
constexpr File::Handle kNoFile = -1;
constexpr FolderLock::Handle kNoLock = -1;
#endif

std::atomic<seam::FailHook> failHook{nullptr};

} // namespace

// ---- File ----------------------------------------------------------------------

File::File(Handle handle) : handle_(handle) {}

File::~File()
{
    if (handle_ != kNoFile)
        detail::closeHandle(handle_);
}

// The source is left with no handle, so only the new owner closes it.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, kNoFile)) {}

File& File::operator=(File&& other) noexcept
{
    // Without this check, a self-move would close the handle the object goes on using.
    if (this != &other) {
        if (handle_ != kNoFile)
            detail::closeHandle(handle_);
        handle_ = std::exchange(other.handle_, kNoFile);
    }
    return *this;
}

bool File::isOpen() const
{
    return handle_ != kNoFile;
}

bool File::readToEnd(std::string& bytes)
{
    bool tooLarge = false;
    // With the largest possible bound tooLarge cannot become true, so false here means a read
    // error.
    return detail::appendToEnd(*this, bytes, UINT64_MAX, tooLarge);
}

// ---- Folder lock ---------------------------------------------------------------

FolderLock::~FolderLock()
{
    if (handle_ != kNoLock)
        detail::releaseLock(handle_);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : handle_(std::exchange(other.handle_, kNoLock)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        if (handle_ != kNoLock)
            detail::releaseLock(handle_);
        handle_ = std::exchange(other.handle_, kNoLock);
    }
    return *this;
}

bool FolderLock::held() const
{
    return handle_ != kNoLock;
}

// ---- Shared steps --------------------------------------------------------------

namespace detail {

// The bound applies to the whole of bytes, including what it held before the call. On false, the
// pieces already appended stay in bytes, and the caller must drop them if unwanted.
bool appendToEnd(File& file, std::string& bytes, std::uint64_t maxBytes, bool& tooLarge)
{
    tooLarge = false;
    // The size only allows an early refusal and one allocation up front. An unknown or zero size
    // still goes through the loop, which alone decides where the file ends.
    if (const std::optional<std::uint64_t> size = sizeOf(file.nativeHandle()); size && *size > 0) {
        if (*size > maxBytes) {
            tooLarge = true;
            return false;
        }
        bytes.reserve(bytes.size() + static_cast<std::size_t>(*size));
    }
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const long long n = file.read(chunk.data(), chunk.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) { // grown while being read
            tooLarge = true;
            return false;
        }
    }
}

std::string temporaryPrefix(std::string_view name, unsigned long processId, std::string_view kind)
{
    // Ends in "-" so that the writer can append its counter: name "a.ini", process 4321 and kind
    // "tmp" give ".a.ini.tmp-4321-".
    return "." + std::string(name) + "." + std::string(kind) + "-" + std::to_string(processId) + "-";
}

// Reverses temporaryPrefix plus a counter: ".a.ini.tmp-4321-7" for name "a.ini" gives 4321. The
// whole entry must match, since the clean-up considers for removal whatever yields a nonzero id.
unsigned long temporaryOwner(std::string_view entry, std::string_view name, std::string_view kind)
{
    const std::string start = "." + std::string(name) + "." + std::string(kind) + "-";
    if (!entry.starts_with(start))
        return 0;
    entry.remove_prefix(start.size());
    unsigned long processId = 0;
    std::size_t digits = 0;
    while (digits < entry.size() && entry[digits] >= '0' && entry[digits] <= '9' && digits < 10)
        processId = processId * 10 + static_cast<unsigned long>(entry[digits++] - '0');
    // After ten digits the loop stops, so an eleventh digit stands where "-" is required and the
    // entry is rejected.
    if (digits == 0 || digits >= entry.size() || entry[digits] != '-')
        return 0;
    entry.remove_prefix(digits + 1);
    // The counter must be there and have at most ten digits, enough for any 32-bit unsigned value.
    if (entry.empty() || entry.size() > 10)
        return 0;
    for (const char c : entry) {
        if (c < '0' || c > '9')
            return 0;
    }
    return processId;
}

} // namespace detail

// ---- Test seam -----------------------------------------------------------------

void seam::setFailHook(FailHook hook)
{
    failHook.store(hook);
}

bool seam::fails(Step step)
{
    // Loaded once, so that a hook cleared by another thread between the null check and the call
    // cannot lead to a call through null.
    const FailHook hook = failHook.load();
    return hook != nullptr && hook(step);
}

} // namespace siloma::files
