#pragma once
// SQLite's own file system (VFS) with the syncs of each kind of file counted: made
// the default while the object lives, so that every connection the history opens
// goes through it. It only passes calls on; the tests of durability read what it
// counted (the write-ahead log synced, or not, after a commit).

#include <atomic>
#include <cstdint>

struct sqlite3_vfs;

namespace siloma::test {

class CountingVfs {
public:
    CountingVfs();  // registers itself as the default
    ~CountingVfs(); // unregisters itself; the system's VFS is the default again
    CountingVfs(const CountingVfs&) = delete;
    CountingVfs& operator=(const CountingVfs&) = delete;

    // Syncs of write-ahead logs, and of main database files, since made.
    std::uint64_t logSyncs() const { return logSyncs_.load(); }
    std::uint64_t databaseSyncs() const { return databaseSyncs_.load(); }

    std::atomic<std::uint64_t> logSyncs_{0};
    std::atomic<std::uint64_t> databaseSyncs_{0};

private:
    sqlite3_vfs* vfs_;
};

} // namespace siloma::test
