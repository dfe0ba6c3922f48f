/*
 * Wraps prepared statements and one-value queries over SQLite's C calls, and turns result codes
 * into text. A Statement keeps the code of its preparation and step() hands it on, so a caller may
 * check the step alone. integerOf() and textOf() share firstOf(), which prepares, steps once and
 * reads the first column.
 */
#include "Sqlite.h"

#include <cerrno>
#include <system_error>

namespace siloma::history::sqlite {

Statement::Statement(sqlite3* db, std::string_view sql)
{
    prepared_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
    // SQLite reports success for such text but makes no statement; an error code here keeps step()
    // from returning SQLITE_OK.
    if (prepared_ == SQLITE_OK && statement_ == nullptr)
        prepared_ = SQLITE_MISUSE; // only blanks or comments
}

Statement::~Statement()
{
    sqlite3_finalize(statement_);
}

void Statement::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(statement_, index, value);
}

void Statement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so text may go before the step.
    sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bindNull(int index)
{
    sqlite3_bind_null(statement_, index);
}

int Statement::step()
{
    return statement_ == nullptr ? prepared_ : sqlite3_step(statement_);
}

void Statement::reset()
{
    sqlite3_reset(statement_);
    // A reset alone keeps the old bindings; cleared, a parameter not bound again is NULL.
    sqlite3_clear_bindings(statement_);
}

int Statement::run()
{
    int code = step();
    // The step's error, not reset's repeat of it.
    sqlite3_reset(statement_);
    return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

std::string Statement::text(int column) const
{
    // Text first, then its size: the first call may convert the value, and the size is then that
    // of the UTF-8 bytes. NULL gives an empty string, which only isNull() tells from a stored
    // empty text.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

int run(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

namespace {

template <typename Value, typename Read>
std::optional<Value> firstOf(sqlite3* db, std::string_view sql, int* error, Read read)
{
    Statement statement(db, sql);
    int code = statement.prepared();
    if (code == SQLITE_OK) {
        code = statement.step();
        if (code == SQLITE_ROW)
            return read(statement);
        // No row is a failure here, so *error never holds SQLITE_DONE; on success *error is left
        // as it was.
        if (code == SQLITE_DONE)
            code = SQLITE_ERROR;
    }
    if (error != nullptr)
        *error = code;
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> integerOf(sqlite3* db, std::string_view sql, int* error)
{
    return firstOf<std::int64_t>(db, sql, error, [](const Statement& s) { return s.integer(0); });
}

std::optional<std::string> textOf(sqlite3* db, std::string_view sql, int* error)
{
    return firstOf<std::string>(db, sql, error, [](const Statement& s) { return s.text(0); });
}

std::string describe(sqlite3* db, int code)
{
    std::string text = sqlite3_errstr(code);
    // The connection's message belongs to its latest call, so it is used only while that call's
    // code is still this one; otherwise the general text for code stands.
    if (db != nullptr && sqlite3_errcode(db) == code) {
        const std::string message = sqlite3_errmsg(db);
        if (!message.empty() && message != text)
            text = message;
    }
    int system = db == nullptr ? 0 : sqlite3_system_errno(db);
#ifndef _WIN32
    // SQLite says the disk is full only when the system said so (ENOSPC), but keeps
    // no error number for it.
    if (system == 0 && primary(code) == SQLITE_FULL)
        system = ENOSPC;
#endif
    if (system != 0) {
#ifdef _WIN32
        text += ": " + std::system_category().message(system);
#else
        text += ": " + std::generic_category().message(system);
#endif
    }
    return text;
}

} // namespace siloma::history::sqlite
