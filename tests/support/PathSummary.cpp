/*
 * Turns bytes, or whatever a path leads to, into one line of text that tests can compare.
 * ContentSummary takes content in pieces and shows short content in full, longer content as size
 * and hash. summarizePath() follows links itself, so that each one appears in the text, and reads
 * only regular files through ContentSummary.
 */
#include "PathSummary.h"

#include "TestFiles.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace siloma::test {

namespace {

constexpr std::size_t kShownBytes = 4096;

std::string escaped(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        // char may be signed, so the range checks and %02X need the unsigned value: the byte 0xE9
        // becomes \xE9.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"')
            out.append("\\").push_back(c);
        else if (c == '\n')
            out.append("\\n");
        else if (c == '\r')
            out.append("\\r");
        else if (b < 0x20 || b >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out.append(hex);
        } else
            out.push_back(c);
    }
    return out;
}

} // namespace

void ContentSummary::add(std::string_view bytes)
{
    // The head stops growing at 4097 bytes. text() shows it only for sizes up to 4096, when it
    // holds everything.
    if (head_.size() <= kShownBytes)
        head_.append(bytes.substr(0, kShownBytes + 1 - head_.size()));
    // Goes byte by byte, so the hash does not depend on how the content was split into calls.
    for (const char c : bytes) {
        hash_ ^= static_cast<unsigned char>(c);
        hash_ *= 1099511628211ull;
    }
    size_ += bytes.size();
}

void ContentSummary::addRepeated(char byte, std::size_t count)
{
    // Long runs are never held whole: 150000 bytes go in as 65536, 65536 and 18928.
    const std::string chunk(64 * 1024, byte);
    while (count > 0) {
        const std::size_t n = std::min(count, chunk.size());
        add(std::string_view(chunk).substr(0, n));
        count -= n;
    }
}

std::string ContentSummary::text() const
{
    if (size_ <= kShownBytes)
        return "file \"" + escaped(head_) + "\"";
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", hash_);
    return "file " + std::to_string(size_) + " bytes, hash " + hash;
}

std::string summarizeBytes(std::string_view bytes)
{
    ContentSummary summary;
    summary.add(bytes);
    return summary.text();
}

std::string summarizePath(const std::string& path)
{
    std::string links;
    std::string current = path;
    for (int hop = 0; hop < 8; ++hop) {
        struct stat status {};
        // lstat() looks at the link itself, where stat() would already follow it.
        if (::lstat(current.c_str(), &status) != 0)
            return links + "missing";
        if (S_ISLNK(status.st_mode)) {
            char target[PATH_MAX];
            const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
            // readlink() adds no end mark, so n gives the length. Leaving at 0 also keeps
            // to.front() below valid.
            if (n <= 0)
                return links + "unreadable link";
            const std::string to(target, static_cast<std::size_t>(n));
            links += "link to " + to + "; ";
            const std::size_t slash = current.rfind('/');
            // A relative target starts from the link's folder: /a/link to x/y gives /a/x/y.
            current = to.front() == '/' || slash == std::string::npos ? to : current.substr(0, slash + 1) + to;
            continue;
        }
        if (S_ISDIR(status.st_mode))
            return links + "folder [" + entriesOf(current) + "]";
        // Told apart before anything is opened, as opening a pipe to read could wait for a writer.
        if (S_ISFIFO(status.st_mode))
            return links + "pipe";
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            return links + "device";
        if (!S_ISREG(status.st_mode))
            return links + "something else";
        std::ifstream in(current, std::ios::binary);
        if (!in)
            return links + "unreadable file";
        ContentSummary summary;
        std::vector<char> chunk(1 << 20);
        // The last, short read fails but still delivers bytes, which gcount() reports.
        while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
            summary.add(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount())));
        return links + summary.text();
    }
    // Reached after eight links, so a circle of links ends here too.
    return links + "too many links";
}

} // namespace siloma::test
