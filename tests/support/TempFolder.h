#pragma once
// A private temporary folder for one test, removed with everything in it
// (even after its permission bits were taken away).

#include <string>
#include <string_view>

namespace siloma::test {

class TempFolder {
public:
    TempFolder(); // mode 0755, so that an unprivileged child can reach it
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

} // namespace siloma::test
