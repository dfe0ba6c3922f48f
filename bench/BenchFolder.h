#pragma once
// A folder of a benchmark's own under the system's temporary folder (TMPDIR picks
// another file system), removed with everything in it at the end.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace siloma::bench {

class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "siloma-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace siloma::bench
