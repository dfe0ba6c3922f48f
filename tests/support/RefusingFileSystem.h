#pragma once
// The tests' own FUSE file system (refusing-fs/RefusingFileSystem.c) mounted for one
// test: a pass-through to a backing folder that refuses what network file systems,
// shared folders of virtual machines and files mounted on their own refuse. Needs
// /dev/fuse and root (or fusermount3); where it cannot be mounted, whyNotMounted()
// says why, for the test to skip with.

#include <string>

#include <sys/types.h>

namespace siloma::test {

class RefusingFileSystem {
public:
    // Mounts over mountPoint (an empty folder) the files of backing, refusing
    // refusals ("none", or a list such as "rename-flags,folder-sync"; see the
    // program). Waits until the mount is there, or the program has given up.
    RefusingFileSystem(const std::string& backing, const std::string& mountPoint, const std::string& refusals);
    ~RefusingFileSystem(); // unmounts and waits for the program to end
    RefusingFileSystem(const RefusingFileSystem&) = delete;
    RefusingFileSystem& operator=(const RefusingFileSystem&) = delete;

    // "" when mounted, else why not.
    const std::string& whyNotMounted() const { return whyNot_; }

private:
    std::string mountPoint_;
    std::string whyNot_;
    pid_t server_ = -1;
};

} // namespace siloma::test
