#pragma once
// The few SQLite calls the history makes, wrapped so that every statement is
// finalized and every failure carries SQLite's words and the system's: a prepared
// statement, a statement run for its effect, a pragma's single value. Internal to
// siloma_history.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace siloma::history::sqlite {

// A prepared statement, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_OK when prepared, else why not.
    int prepared() const { return prepared_; }

    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);
    void bindNull(int index);

    // sqlite3_step: SQLITE_ROW, SQLITE_DONE or an error.
    int step();
    void reset();
    // A statement run for its effect, ready to be run again: SQLITE_OK or an error.
    int run();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    int prepared_ = SQLITE_ERROR;
};

// Runs sql (one or more statements) for its effect: SQLITE_OK or an error.
int run(sqlite3* db, const char* sql);

// The first column of the first row of sql: a pragma's value. nullopt with the
// code in *error when it failed or gave no row.
std::optional<std::int64_t> integerOf(sqlite3* db, std::string_view sql, int* error = nullptr);
std::optional<std::string> textOf(sqlite3* db, std::string_view sql, int* error = nullptr);

// What went wrong, for the learner's message: SQLite's message for code and, when
// the system said something, the system's own text ("database or disk is full: No
// space left on device").
std::string describe(sqlite3* db, int code);

// The primary code of an extended one.
constexpr int primary(int code)
{
    return code & 0xff;
}

} // namespace siloma::history::sqlite
