#pragma once
// What lies at a path, in one line of text that a test can compare: the chain of
// symbolic links, then "missing", "folder [entries]", "pipe", "device", or
// "file" with its bytes (escaped) or, past 4 KiB, its size and a hash.

#include <string>
#include <string_view>

namespace siloma::test {

// Sums up bytes arriving in pieces as summarizePath does for a file's content.
class ContentSummary {
public:
    void add(std::string_view bytes);
    // add() of count copies of byte.
    void addRepeated(char byte, std::size_t count);
    std::string text() const; // "file \"...\"" or "file <size> bytes, hash <hex>"

private:
    std::string head_;
    unsigned long long size_ = 0;
    unsigned long long hash_ = 1469598103934665603ull; // FNV-1a, 64 bits
};

std::string summarizeBytes(std::string_view bytes);
std::string summarizePath(const std::string& path);

} // namespace siloma::test
