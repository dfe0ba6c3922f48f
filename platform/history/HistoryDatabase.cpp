#include "HistoryDatabase.h"

#include "FileAccess.h"
#include "LogSyncer.h"
#include "Schema.h"
#include "Sqlite.h"
#include "WholeFiles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace siloma::history {

const std::string HistoryDatabase::FileName = files::nameInCurrentFolder("siloma-history.sqlite");

namespace {

using schema::Kind;

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

// How long open() waits for another program's write while it makes or migrates the
// schema, and the figures and clear() for theirs.
constexpr int SchemaWaitMs = 5000;
constexpr int ReadWaitMs = 2000;

std::filesystem::path pathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool exists(const std::string& name)
{
    std::error_code error;
    return std::filesystem::symlink_status(pathOf(name), error).type() != std::filesystem::file_type::not_found
           && !error;
}

// Whether this process may write the file and make files beside it (the journal):
// the permission bits of both, root's rights included, and a read-only file system.
bool writableHere(const std::string& name)
{
#ifdef _WIN32
    std::error_code error;
    const auto status = std::filesystem::status(pathOf(name), error);
    return !error && (status.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
#else
    std::string folder = pathOf(name).parent_path().string();
    if (folder.empty())
        folder = ".";
    return faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0
           && faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
#endif
}

// The name as a URI that opens the file as immutable: read without locks and
// without the shared memory of the write-ahead log, which a read-only folder or a
// file system without shared memory cannot give. Used for reading only.
std::string immutableUri(const std::string& name)
{
    std::string uri = "file:";
#ifdef _WIN32
    if (name.size() >= 2 && name[1] == ':')
        uri += "/";
#endif
    for (const char c : name) {
#ifdef _WIN32
        if (c == '\\') {
            uri += '/';
            continue;
        }
#endif
        if (c == '%' || c == '?' || c == '#') {
            std::array<char, 4> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "%%%02X", static_cast<unsigned char>(c));
            uri += escaped.data();
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Opens a connection: extended result codes, double-quoted words only ever
// identifiers (as in the Windows build's library), temporary tables in memory.
Handle connect(const std::string& name, int flags, int& code)
{
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    Handle handle(db);
    if (code != SQLITE_OK)
        return handle;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite::run(db, "PRAGMA temp_store = MEMORY");
    return handle;
}

// A connection that only reads, with what the file is. A log that a kill left
// behind is left as it was: no checkpoint when it closes.
struct Reader {
    Handle db;
    schema::Inspection seen;
    // Read under an exclusive lock, which a write-ahead log without shared memory
    // keeps until the connection closes: to be closed once the file is known.
    bool heldExclusively = false;
};

bool busy(int code)
{
    return sqlite::primary(code) == SQLITE_BUSY || sqlite::primary(code) == SQLITE_LOCKED;
}

// Three ways, each taken when the one before could not read the file for want of
// shared memory or of a folder to make it in: a plain read-only connection; one
// with exclusive locking, whose write-ahead log needs no shared memory (FUSE with
// direct_io, network file systems); and the file opened as immutable, without
// locks (a read-only folder). What a read without locks finds cannot be told from
// another program's write in progress, so a verdict of damaged or foreign from it
// is not taken: the file is then Unreadable, never moved aside on such a reading.
Reader openForReading(const std::string& name)
{
    Reader reader;
    for (int way = 0; way < 3; ++way) {
        int code = SQLITE_OK;
        if (way == 0)
            reader.db = connect(name, SQLITE_OPEN_READONLY, code);
        else if (way == 1)
            reader.db = connect(name, SQLITE_OPEN_READWRITE, code);
        else
            reader.db = connect(immutableUri(name), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, code);
        if (code != SQLITE_OK) {
            reader.seen = {Kind::Unreadable, 0, sqlite::describe(reader.db.get(), code), code};
            continue;
        }
        sqlite3_db_config(reader.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(reader.db.get(), ReadWaitMs);
        if (way == 1)
            sqlite::run(reader.db.get(), "PRAGMA locking_mode = EXCLUSIVE");
        // One read transaction: what is read together was there together, even while
        // another program makes the file.
        sqlite::run(reader.db.get(), "BEGIN");
        reader.seen = schema::inspect(reader.db.get());
        sqlite::run(reader.db.get(), "COMMIT");
        reader.heldExclusively = way == 1;
        if (way == 2 && (reader.seen.kind == Kind::Damaged || reader.seen.kind == Kind::Foreign)) {
            reader.seen = {Kind::Unreadable, 0, "it can be read only without locks: " + reader.seen.detail,
                           SQLITE_CANTOPEN};
            break;
        }
        if (reader.seen.kind != Kind::Unreadable || busy(reader.seen.code))
            break;
    }
    if (reader.seen.kind == Kind::Unreadable)
        reader.db.reset();
    return reader;
}

// The reader to keep for the figures of a file that is not written: one that
// holds the file exclusively gives way to one that takes no lock.
Handle keptForReading(Reader reader, const std::string& name)
{
    if (!reader.heldExclusively)
        return std::move(reader.db);
    reader.db.reset();
    int code = SQLITE_OK;
    Handle db = connect(immutableUri(name), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, code);
    if (code != SQLITE_OK)
        return Handle();
    sqlite3_busy_timeout(db.get(), ReadWaitMs);
    return db;
}

bool readOnlyError(int code)
{
    const int kind = sqlite::primary(code);
    return kind == SQLITE_READONLY || kind == SQLITE_PERM || kind == SQLITE_AUTH;
}

// Where the file system gives the write-ahead log no shared memory (FUSE with
// direct_io, network file systems) or no log.
bool noSharedMemory(int code)
{
    const int kind = sqlite::primary(code);
    return kind == SQLITE_IOERR || kind == SQLITE_CANTOPEN || code == SQLITE_READONLY_CANTINIT
           || code == SQLITE_READONLY_CANTLOCK;
}

// A write that changes nothing but proves that a commit goes through: the journal
// made, written, synced and ended as the mode ends it.
int probeWrite(sqlite3* db)
{
    int code = sqlite::run(db, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK)
        return code;
    // Read inside the transaction: another program may have made the schema meanwhile.
    const auto version = sqlite::integerOf(db, "PRAGMA user_version", &code);
    if (version)
        code = sqlite::run(db, ("PRAGMA user_version = " + std::to_string(*version)).c_str());
    if (code == SQLITE_OK)
        code = sqlite::run(db, "COMMIT");
    if (!sqlite3_get_autocommit(db))
        sqlite::run(db, "ROLLBACK");
    return code;
}

// The rollback journal for a file system without the write-ahead log, with every
// commit synced (FULL). The first mode whose commit works: DELETE, or where removing
// the journal is refused TRUNCATE, then PERSIST. Leaving WAL mode needs the log read
// without shared memory, which exclusive locking gives for that one step.
std::string rollbackJournal(sqlite3* db, int& code)
{
    sqlite::run(db, "PRAGMA locking_mode = EXCLUSIVE");
    const auto left = sqlite::textOf(db, "PRAGMA journal_mode = DELETE", &code);
    sqlite::run(db, "PRAGMA locking_mode = NORMAL");
    if (!left)
        return "";
    sqlite::integerOf(db, "SELECT count(*) FROM sqlite_schema", &code); // gives the exclusive lock up
    for (const char* mode : {"delete", "truncate", "persist"}) {
        const auto now = sqlite::textOf(db, std::string("PRAGMA journal_mode = ") + mode, &code);
        if (!now || *now != mode)
            continue;
        code = sqlite::run(db, "PRAGMA synchronous = FULL");
        if (code == SQLITE_OK)
            code = probeWrite(db);
        if (code == SQLITE_OK)
            return mode;
    }
    return "";
}

// WAL with synchronous=NORMAL where it works: a commit is one write to the log, and
// the log is synced within two seconds (LogSyncer). False with the code when it does
// not: the caller opens again and falls back when the code says the file system
// gave no shared memory. A read proves the shared memory there: a write is not
// tried, so that a full disk still opens (and its appends fail, saying why).
bool tryWal(sqlite3* db, int& code)
{
    const auto mode = sqlite::textOf(db, "PRAGMA journal_mode = WAL", &code);
    if (!mode)
        return false;
    if (*mode != "wal") {
        code = SQLITE_CANTOPEN; // a VFS without the log
        return false;
    }
    code = sqlite::run(db, "PRAGMA synchronous = NORMAL");
    if (code == SQLITE_OK)
        sqlite::integerOf(db, "SELECT count(*) FROM sqlite_schema", &code);
    return code == SQLITE_OK;
}

// A connection that writes, with its journal chosen and the schema made or brought
// up to date; or the code and words of why not.
struct Writable {
    Handle db;
    std::string journal;
    int code = SQLITE_OK;
    std::string detail;
};

Writable openWritable(const std::string& name, int flags)
{
    Writable w;
    auto failed = [&](int code, std::string detail) {
        w.db.reset();
        w.code = code;
        w.detail = std::move(detail);
        return std::move(w);
    };
    int code = SQLITE_OK;
    w.db = connect(name, flags, code);
    if (code != SQLITE_OK)
        return failed(code, sqlite::describe(w.db.get(), code));
    if (sqlite3_db_readonly(w.db.get(), "main") == 1)
        return failed(SQLITE_READONLY, sqlite::describe(nullptr, SQLITE_READONLY));
    sqlite3_busy_timeout(w.db.get(), SchemaWaitMs);

    w.journal = "wal";
    if (!tryWal(w.db.get(), code)) {
        if (!noSharedMemory(code))
            return failed(code, sqlite::describe(w.db.get(), code));
        w.db = connect(name, SQLITE_OPEN_READWRITE, code);
        if (code != SQLITE_OK)
            return failed(code, sqlite::describe(w.db.get(), code));
        sqlite3_busy_timeout(w.db.get(), SchemaWaitMs);
        w.journal = rollbackJournal(w.db.get(), code);
        if (w.journal.empty())
            return failed(code, sqlite::describe(w.db.get(), code));
    }

    sqlite3* db = w.db.get();
    std::string detail;
    code = sqlite::run(db, "BEGIN IMMEDIATE");
    if (code == SQLITE_OK)
        code = schema::createOrMigrate(db, detail);
    else
        detail = sqlite::describe(db, code);
    if (code == SQLITE_OK) {
        code = sqlite::run(db, "COMMIT");
        if (code != SQLITE_OK)
            detail = sqlite::describe(db, code);
    }
    if (!sqlite3_get_autocommit(db))
        sqlite::run(db, "ROLLBACK");
    if (code != SQLITE_OK)
        return failed(code, detail);
    return w;
}

} // namespace

struct HistoryDatabase::Connection {
    Handle db;
    bool writable = false;
    std::mutex mutex; // the connection's statements and transactions, and the syncer's
    std::unique_ptr<LogSyncer> syncer;
    // An append's three statements, prepared at the first append and kept: a
    // press stores its answer, and preparing them again each time cost as much
    // as the insert itself. Finalized before the connection closes (declared
    // after it).
    std::unique_ptr<sqlite::Statement> begin, insert, commit;

    ~Connection()
    {
        syncer.reset(); // its last sync, before the connection closes
    }
};

HistoryDatabase::HistoryDatabase(std::string fileName) : fileName_(std::move(fileName)) {}

HistoryDatabase::~HistoryDatabase() = default;

bool HistoryDatabase::ready() const
{
    return connection_ != nullptr && connection_->writable;
}

std::uint64_t HistoryDatabase::logSyncs() const
{
    return connection_ != nullptr && connection_->syncer != nullptr ? connection_->syncer->syncs() : 0;
}

HistoryDatabase::Opened HistoryDatabase::open(bool create)
{
    connection_.reset();
    Opened opened;
    auto readOnly = [&](Handle db, Opened::Status status) {
        connection_ = std::make_unique<Connection>();
        connection_->db = std::move(db);
        opened.status = status;
        return opened;
    };
    auto failed = [&](std::string detail) {
        opened.status = Opened::Status::Failed;
        opened.detail = std::move(detail);
        return opened;
    };

    const bool present = exists(fileName_);
    if (!present && !create) {
        opened.status = Opened::Status::Missing;
        return opened;
    }
    bool movedAside = false;
    if (present) {
        Reader reader = openForReading(fileName_);
        // Another program making the file, or recovering its log, holds it briefly.
        for (int wait = 0; reader.seen.kind == Kind::Unreadable && wait < SchemaWaitMs / 100
                           && (sqlite::primary(reader.seen.code) == SQLITE_BUSY
                               || sqlite::primary(reader.seen.code) == SQLITE_LOCKED);
             ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            reader = openForReading(fileName_);
        }
        switch (reader.seen.kind) {
        case Kind::Newer: return readOnly(keptForReading(std::move(reader), fileName_), Opened::Status::Newer);
        case Kind::Unreadable: return failed(reader.seen.detail);
        case Kind::Foreign:
        case Kind::Damaged: {
            reader.db.reset();
            opened.detail = reader.seen.detail;
            opened.aside = files::moveAside(fileName_);
            if (opened.aside.empty())
                return failed(reader.seen.detail + "; it could not be moved aside");
            // A log or journal left beside it would be replayed into the new database.
            for (const char* companion : {"-wal", "-journal"}) {
                if (exists(fileName_ + companion) && files::moveAside(fileName_ + companion).empty())
                    return failed(std::string("its ") + (companion + 1) + " could not be moved aside");
            }
            movedAside = true;
            break;
        }
        case Kind::Ours:
        case Kind::Fresh:
            if (!writableHere(fileName_))
                return readOnly(keptForReading(std::move(reader), fileName_), Opened::Status::ReadOnly);
            break;
        }
    }

    const int flags = SQLITE_OPEN_READWRITE | (present && !movedAside ? 0 : SQLITE_OPEN_CREATE);
    Writable writable = openWritable(fileName_, flags);
    // Another program making the same file at the same moment takes its locks for a
    // while that no busy wait covers (a change of journal mode gives way at once).
    for (int wait = 0;
         writable.code != SQLITE_OK && wait < SchemaWaitMs / 100
         && (sqlite::primary(writable.code) == SQLITE_BUSY || sqlite::primary(writable.code) == SQLITE_LOCKED);
         ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writable = openWritable(fileName_, flags);
    }
    if (writable.code != SQLITE_OK) {
        if (readOnlyError(writable.code) && exists(fileName_)) {
            Reader reader = openForReading(fileName_);
            if (reader.seen.kind != Kind::Unreadable)
                return readOnly(keptForReading(std::move(reader), fileName_), Opened::Status::ReadOnly);
        }
        return failed(writable.detail);
    }
    Handle db = std::move(writable.db);
    const std::string journal = writable.journal;

    connection_ = std::make_unique<Connection>();
    connection_->db = std::move(db);
    connection_->writable = true;
    if (journal == "wal")
        connection_->syncer = std::make_unique<LogSyncer>(connection_->db.get(), connection_->mutex);
    opened.status = movedAside ? Opened::Status::MovedAside : Opened::Status::Ready;
    opened.journal = journal;
    return opened;
}

HistoryDatabase::Written HistoryDatabase::append(const std::vector<Answer>& answers, int busyWaitMs)
{
    Written written;
    if (!ready()) {
        written.detail = "the history is not open for writing";
        return written;
    }
    if (answers.empty()) {
        written.status = Written::Status::Written;
        return written;
    }
    sqlite3* db = connection_->db.get();
    {
        std::lock_guard lock(connection_->mutex);
        sqlite3_busy_timeout(db, std::max(0, busyWaitMs));
        Connection& c = *connection_;
        if (c.begin == nullptr) {
            c.begin = std::make_unique<sqlite::Statement>(db, "BEGIN IMMEDIATE");
            c.insert = std::make_unique<sqlite::Statement>(
                db, "INSERT INTO answers(at, kana, right, typed, ms) VALUES (?1, ?2, ?3, ?4, ?5)");
            c.commit = std::make_unique<sqlite::Statement>(db, "COMMIT");
        }
        // One not prepared (the schema could not be read: another program's
        // write) is prepared again by the next append.
        const auto forgetUnprepared = [&c] {
            if (c.begin->prepared() != SQLITE_OK || c.insert->prepared() != SQLITE_OK
                || c.commit->prepared() != SQLITE_OK) {
                c.begin.reset();
                c.insert.reset();
                c.commit.reset();
            }
        };
        int code = c.begin->run();
        if (code == SQLITE_OK) {
            sqlite::Statement& insert = *c.insert;
            code = insert.prepared();
            for (std::size_t i = 0; i < answers.size() && code == SQLITE_OK; ++i) {
                const Answer& answer = answers[i];
                insert.bind(1, answer.at);
                insert.bind(2, std::string_view(answer.kana));
                insert.bind(3, std::int64_t{answer.right ? 1 : 0});
                if (answer.typed)
                    insert.bind(4, std::string_view(*answer.typed));
                else
                    insert.bindNull(4);
                insert.bind(5, answer.ms);
                code = insert.step();
                code = code == SQLITE_DONE ? SQLITE_OK : code;
                insert.reset();
            }
        }
        if (code == SQLITE_OK)
            code = c.commit->run();
        const std::string detail = code == SQLITE_OK ? "" : sqlite::describe(db, code);
        if (!sqlite3_get_autocommit(db))
            sqlite::run(db, "ROLLBACK");
        forgetUnprepared();
        if (sqlite::primary(code) == SQLITE_BUSY) {
            written.status = Written::Status::Busy;
            return written;
        }
        if (code != SQLITE_OK) {
            written.detail = detail;
            return written;
        }
    }
    if (connection_->syncer)
        connection_->syncer->committed();
    written.status = Written::Status::Written;
    return written;
}

bool HistoryDatabase::importStartingTotals(const std::vector<StartingTotal>& totals)
{
    if (!ready())
        return false;
    sqlite3* db = connection_->db.get();
    std::lock_guard lock(connection_->mutex);
    sqlite3_busy_timeout(db, ReadWaitMs);
    int code = sqlite::run(db, "BEGIN IMMEDIATE");
    if (code == SQLITE_OK) {
        // Taken in once: a second import of the same progress file changes nothing.
        const auto already = sqlite::integerOf(db, "SELECT count(*) FROM starting_totals", &code);
        if (already && *already == 0) {
            sqlite::Statement insert(db, "INSERT INTO starting_totals(kana, shown, right, missed, last_missed) "
                                         "VALUES (?1, ?2, ?3, ?4, ?5)");
            code = insert.prepared();
            for (std::size_t i = 0; i < totals.size() && code == SQLITE_OK; ++i) {
                const StartingTotal& total = totals[i];
                insert.bind(1, std::string_view(total.kana));
                insert.bind(2, std::int64_t{total.shown});
                insert.bind(3, std::int64_t{total.right});
                insert.bind(4, std::int64_t{total.missed});
                insert.bind(5, total.lastMissed);
                code = insert.step();
                code = code == SQLITE_DONE ? SQLITE_OK : code;
                insert.reset();
            }
        }
    }
    if (code == SQLITE_OK)
        code = sqlite::run(db, "COMMIT");
    if (!sqlite3_get_autocommit(db))
        sqlite::run(db, "ROLLBACK");
    return code == SQLITE_OK;
}

bool HistoryDatabase::clear()
{
    if (!ready())
        return false;
    sqlite3* db = connection_->db.get();
    std::lock_guard lock(connection_->mutex);
    sqlite3_busy_timeout(db, ReadWaitMs);
    int code = sqlite::run(db, "BEGIN IMMEDIATE; DELETE FROM answers; DELETE FROM starting_totals; COMMIT");
    if (!sqlite3_get_autocommit(db))
        sqlite::run(db, "ROLLBACK");
    if (code == SQLITE_OK && connection_->syncer)
        connection_->syncer->committed();
    return code == SQLITE_OK;
}

std::vector<DayCount> HistoryDatabase::days(std::int64_t nowMs, int count) const
{
    std::vector<DayCount> result;
    if (connection_ == nullptr || count <= 0)
        return result;
    sqlite3* db = connection_->db.get();
    std::lock_guard lock(connection_->mutex);
    sqlite3_busy_timeout(db, ReadWaitMs);
    // Each local day from its start to the next day's, in UTC milliseconds, as the C
    // library's local time has it ('localtime', 'utc'); the answers of each counted
    // through the index on (at, right).
    sqlite::Statement query(db, R"sql(
WITH RECURSIVE back(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM back WHERE i + 1 < ?2),
local(i, day) AS (SELECT i, date(?1 / 1000, 'unixepoch', 'localtime', '-' || i || ' days') FROM back),
span(i, day, start, finish) AS (
    SELECT i, day, CAST(strftime('%s', day, 'utc') AS INTEGER) * 1000,
           CAST(strftime('%s', day, '+1 day', 'utc') AS INTEGER) * 1000 FROM local)
SELECT day, (SELECT count(*) FROM answers WHERE at >= start AND at < finish),
            (SELECT count(*) FROM answers WHERE at >= start AND at < finish AND right = 1)
FROM span ORDER BY i DESC
)sql");
    if (query.prepared() != SQLITE_OK)
        return result;
    query.bind(1, nowMs);
    query.bind(2, std::int64_t{count});
    while (query.step() == SQLITE_ROW) {
        DayCount day;
        const std::string date = query.text(0); // YYYY-MM-DD
        if (std::sscanf(date.c_str(), "%d-%d-%d", &day.year, &day.month, &day.day) != 3)
            return {};
        day.answers = static_cast<std::uint32_t>(query.integer(1));
        day.right = static_cast<std::uint32_t>(query.integer(2));
        result.push_back(day);
    }
    return result;
}

std::vector<KanaCount> HistoryDatabase::kanaCounts(int recent) const
{
    std::vector<KanaCount> result;
    if (connection_ == nullptr)
        return result;
    sqlite3* db = connection_->db.get();
    std::lock_guard lock(connection_->mutex);
    sqlite3_busy_timeout(db, ReadWaitMs);
    // One pass over the index on (kana, at, right, ms), newest first within a kana:
    // the first `recent` rows of each are its recent answers.
    sqlite::Statement query(db, "SELECT kana, at, right, ms FROM answers "
                                "ORDER BY kana, at DESC, rowid DESC");
    if (query.prepared() != SQLITE_OK)
        return result;
    std::vector<std::int64_t> times;
    auto finish = [&] {
        if (result.empty())
            return;
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        if (n > 0) {
            result.back().typicalMs = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        }
        times.clear();
    };
    while (query.step() == SQLITE_ROW) {
        std::string kana = query.text(0);
        if (result.empty() || result.back().kana != kana) {
            finish();
            result.push_back(KanaCount{});
            result.back().kana = std::move(kana);
        }
        KanaCount& count = result.back();
        const bool right = query.integer(2) != 0;
        ++count.answers;
        if (right)
            ++count.right;
        else
            count.lastMissed = std::max(count.lastMissed, query.integer(1));
        if (count.recentAnswers < static_cast<std::uint32_t>(std::max(0, recent))) {
            ++count.recentAnswers;
            if (right)
                ++count.recentRight;
            times.push_back(query.integer(3));
        }
    }
    finish();
    return result;
}

std::vector<MissedTyped> HistoryDatabase::missedTyped() const
{
    std::vector<MissedTyped> result;
    if (connection_ == nullptr)
        return result;
    sqlite3* db = connection_->db.get();
    std::lock_guard lock(connection_->mutex);
    sqlite3_busy_timeout(db, ReadWaitMs);
    sqlite::Statement query(db, "SELECT kana, typed, COUNT(*) FROM answers "
                                "WHERE right = 0 AND typed IS NOT NULL AND typed <> '' "
                                "GROUP BY kana, typed ORDER BY kana, typed");
    if (query.prepared() != SQLITE_OK)
        return result;
    while (query.step() == SQLITE_ROW)
        result.push_back({query.text(0), query.text(1), static_cast<std::uint32_t>(query.integer(2))});
    return result;
}

std::vector<StartingTotal> HistoryDatabase::startingTotals() const
{
    std::vector<StartingTotal> result;
    if (connection_ == nullptr)
        return result;
    sqlite3* db = connection_->db.get();
    std::lock_guard lock(connection_->mutex);
    sqlite3_busy_timeout(db, ReadWaitMs);
    sqlite::Statement query(db, "SELECT kana, shown, right, missed, last_missed FROM starting_totals ORDER BY kana");
    if (query.prepared() != SQLITE_OK)
        return result;
    while (query.step() == SQLITE_ROW) {
        result.push_back({query.text(0), static_cast<std::uint32_t>(query.integer(1)),
                          static_cast<std::uint32_t>(query.integer(2)), static_cast<std::uint32_t>(query.integer(3)),
                          query.integer(4)});
    }
    return result;
}

std::uint64_t HistoryDatabase::answerCount() const
{
    if (connection_ == nullptr)
        return 0;
    std::lock_guard lock(connection_->mutex);
    sqlite3_busy_timeout(connection_->db.get(), ReadWaitMs);
    return static_cast<std::uint64_t>(std::max<std::int64_t>(
        0, sqlite::integerOf(connection_->db.get(), "SELECT count(*) FROM answers").value_or(0)));
}

} // namespace siloma::history
