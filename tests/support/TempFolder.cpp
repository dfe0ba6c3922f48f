#include "TempFolder.h"

#include <filesystem>
#include <stdexcept>

#include <stdlib.h>

namespace fs = std::filesystem;

namespace siloma::test {

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "siloma-reliability-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs::permissions(path_, fs::perms(0755));
}

TempFolder::~TempFolder()
{
    std::error_code error;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::end(it); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(path_, error);
}

} // namespace siloma::test
