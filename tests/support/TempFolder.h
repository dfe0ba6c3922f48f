#pragma once
// A new folder under the system's temporary folder for one test, removed with
// everything in it when the object goes: even after the test took its permission
// bits away (POSIX) or made its files read-only (Windows).

#include <string>
#include <string_view>

namespace siloma::test {

class TempFolder {
public:
    // name starts the folder's name and may hold any letters (UTF-8). On POSIX the
    // folder has mode 0755, so that a child without root's rights can reach it; on
    // Windows it is made under SILOMA_TEST_TEMP when that is set.
    explicit TempFolder(std::string_view name = "siloma-test");
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // UTF-8, with the system's separator ("\" on Windows).
    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;

private:
    std::string path_;
};

} // namespace siloma::test
