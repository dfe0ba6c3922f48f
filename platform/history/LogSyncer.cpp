/*
 * Runs one thread that syncs the write-ahead log a while after a commit. committed() raises a flag
 * and wakes the thread, which waits out Delay, or less when stopping, then lowers the flag and
 * calls syncLog().
 */
#include "LogSyncer.h"

namespace siloma::history {

LogSyncer::LogSyncer(sqlite3* db, std::mutex& databaseMutex)
    : db_(db), databaseMutex_(databaseMutex), thread_([this] { loop(); })
{
}

LogSyncer::~LogSyncer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void LogSyncer::committed()
{
    {
        std::lock_guard lock(mutex_);
        // Later commits keep the first one's time: with commits at 0 and 1400 ms, one sync at
        // about 1500 ms serves both.
        if (unsynced_)
            return;
        unsynced_ = true;
        firstUnsynced_ = std::chrono::steady_clock::now();
    }
    wake_.notify_all();
}

void LogSyncer::loop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return unsynced_ || stopping_; });
        if (!stopping_)
            wake_.wait_until(lock, firstUnsynced_ + Delay, [this] { return stopping_; });
        const bool due = unsynced_;
        // Lowered before the sync, so that a commit made during it asks for another.
        unsynced_ = false;
        const bool last = stopping_;
        if (due) {
            // committed() may come from a thread holding the database's mutex, which syncLog()
            // waits for: keeping mutex_ here could deadlock.
            lock.unlock();
            syncLog();
            lock.lock();
        }
        if (last)
            return;
    }
}

void LogSyncer::syncLog()
{
    // The log's own file, synced as SQLite syncs it before a checkpoint: cheaper
    // than a checkpoint, which would write and sync the database file too.
    std::lock_guard lock(databaseMutex_);
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log != nullptr
        && log->pMethods != nullptr && log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) == SQLITE_OK)
        syncs_.fetch_add(1);
}

} // namespace siloma::history
