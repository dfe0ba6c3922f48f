/*
 * Opens a SQLite file read only for each call, runs one query and copies the results out before
 * the statement and the connection are closed. answerRowsOf() and queryOne() share openToRead()
 * and textOf(), and both throw when the file cannot be opened or the query cannot be prepared.
 */
#include "AnswerRows.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace siloma::test {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, Closer>;

Database openToRead(const std::string& file)
{
    sqlite3* db = nullptr;
    const int status = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the status is looked at: SQLite usually hands out a handle even when opening
    // fails, and it must be closed too.
    Database owned(db);
    if (status != SQLITE_OK)
        throw std::runtime_error("cannot open " + file + ": " + sqlite3_errstr(status));
    return owned;
}

std::string textOf(sqlite3_stmt* statement, int column)
{
    // SQLite gives a null pointer for NULL, which becomes an empty text here.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

std::ostream& operator<<(std::ostream& out, const AnswerRow& row)
{
    return out << "{" << row.at << ", " << row.kana << ", " << row.right << ", "
               << (row.typed ? "\"" + *row.typed + "\"" : "NULL") << ", " << row.ms << "}";
}

std::vector<AnswerRow> answerRowsOf(const std::string& file)
{
    const Database db = openToRead(file);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT at, kana, right, typed, ms FROM answers ORDER BY rowid", -1, &statement,
                           nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot read the answers of " + file + ": " + sqlite3_errmsg(db.get()));
    std::vector<AnswerRow> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        AnswerRow row;
        row.at = sqlite3_column_int64(statement, 0);
        row.kana = textOf(statement, 1);
        row.right = sqlite3_column_int(statement, 2);
        // NULL and an empty text would look alike after textOf(), so the type is asked first.
        if (sqlite3_column_type(statement, 3) != SQLITE_NULL)
            row.typed = textOf(statement, 3);
        row.ms = sqlite3_column_int64(statement, 4);
        rows.push_back(std::move(row));
    }
    // Must come before db closes: sqlite3_close() refuses while a statement is still open.
    sqlite3_finalize(statement);
    return rows;
}

std::string queryOne(const std::string& file, const std::string& sql)
{
    const Database db = openToRead(file);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot run " + sql + " on " + file + ": " + sqlite3_errmsg(db.get()));
    std::string value;
    // A query without a row gives an empty text.
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = textOf(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

} // namespace siloma::test
