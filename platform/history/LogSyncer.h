#pragma once
// Keeps the write-ahead log's commits durable within two seconds. In WAL mode with
// synchronous=NORMAL a commit is a write to the log, not yet synced: a kill of the
// process loses nothing (the system has the written bytes), but a power cut may lose
// what the disk has not been given. Syncing the log at every commit (FULL) would
// cost a disk flush an answer; syncing it at most 1.5 seconds after the first
// unsynced commit costs one flush for every run of answers and bounds what a power
// cut loses to the answers of the last two seconds. Internal to siloma_history.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace siloma::history {

class LogSyncer {
public:
    static constexpr std::chrono::milliseconds Delay{1500};

    // db is used under databaseMutex, which every other user of db holds too.
    LogSyncer(sqlite3* db, std::mutex& databaseMutex);
    ~LogSyncer(); // a last sync of what is unsynced, then the thread ends
    LogSyncer(const LogSyncer&) = delete;
    LogSyncer& operator=(const LogSyncer&) = delete;

    // A commit was made to the log (called with databaseMutex held or not).
    void committed();

    // How many times the log has been synced.
    std::uint64_t syncs() const { return syncs_.load(); }

private:
    void loop();
    void syncLog();

    sqlite3* db_;
    std::mutex& databaseMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool unsynced_ = false;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point firstUnsynced_;
    std::atomic<std::uint64_t> syncs_{0};
    std::thread thread_; // started last, once the rest is there
};

} // namespace siloma::history
