#include "Schema.h"

#include "HistoryDatabase.h"
#include "Sqlite.h"

#include <array>

namespace siloma::history::schema {

namespace {

// The current schema, made in one transaction with its version and the
// application id. The index on (kana, at) holds what the figures of each kana
// read, so that they are read from it alone; the one on (at, right) serves the
// days.
constexpr const char* CurrentSchema = R"sql(
CREATE TABLE answers(
    at INTEGER NOT NULL,
    kana TEXT NOT NULL,
    right INTEGER NOT NULL,
    typed TEXT,
    ms INTEGER NOT NULL);
CREATE INDEX answers_by_kana ON answers(kana, at, right, ms);
CREATE INDEX answers_by_time ON answers(at, right);
CREATE TABLE starting_totals(
    kana TEXT PRIMARY KEY,
    shown INTEGER NOT NULL,
    right INTEGER NOT NULL,
    missed INTEGER NOT NULL,
    last_missed INTEGER NOT NULL);
PRAGMA application_id = 1397312589;
PRAGMA user_version = 1;
)sql";
static_assert(HistoryDatabase::ApplicationId == 1397312589, "the schema's application id");
static_assert(HistoryDatabase::SchemaVersion == 1, "the schema's text is of version 1");

// The steps from each version to the next: steps[n - 1] takes version n to n + 1
// and sets user_version to n + 1 itself. None yet: version 1 is the first.
struct Step {
    int from;
    const char* sql;
};
constexpr std::array<Step, 0> Steps{};
static_assert(Steps.size() == HistoryDatabase::SchemaVersion - 1, "a step from every older version");

Inspection unreadableOrDamaged(sqlite3* db, int code)
{
    const int kind = sqlite::primary(code);
    const bool damaged = kind == SQLITE_NOTADB || kind == SQLITE_CORRUPT;
    return {damaged ? Kind::Damaged : Kind::Unreadable, 0, sqlite::describe(db, code), code};
}

} // namespace

Inspection inspect(sqlite3* db, bool quickCheck)
{
    int error = SQLITE_OK;
    const auto application = sqlite::integerOf(db, "PRAGMA application_id", &error);
    if (!application)
        return unreadableOrDamaged(db, error);
    const auto version = sqlite::integerOf(db, "PRAGMA user_version", &error);
    if (!version)
        return unreadableOrDamaged(db, error);
    const auto objects = sqlite::integerOf(db, "SELECT count(*) FROM sqlite_schema", &error);
    if (!objects)
        return unreadableOrDamaged(db, error);
    const int v = static_cast<int>(*version);
    if (*application == 0)
        return *objects == 0 && v == 0 ? Inspection{Kind::Fresh, 0, ""}
                                       : Inspection{Kind::Foreign, v, "another program's database"};
    if (*application != HistoryDatabase::ApplicationId)
        return {Kind::Foreign, v, "another program's database"};
    if (v > HistoryDatabase::SchemaVersion)
        return {Kind::Newer, v, ""};
    const auto ourTables = sqlite::integerOf(db,
                                             "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                                             "('answers', 'starting_totals')",
                                             &error);
    if (!ourTables)
        return unreadableOrDamaged(db, error);
    if (v < 1 || *ourTables != 2)
        return {Kind::Damaged, v, "its tables are missing"};
    if (!quickCheck)
        return {Kind::Ours, v, ""};
    // The quick check reads every page but checks no index against its table:
    // about 8 ms for 100,000 answers on a local disk (bench/HistoryBench.cpp).
    const auto check = sqlite::textOf(db, "PRAGMA quick_check(1)", &error);
    if (!check)
        return unreadableOrDamaged(db, error);
    if (*check != "ok")
        return {Kind::Damaged, v, *check};
    return {Kind::Ours, v, ""};
}

int createOrMigrate(sqlite3* db, std::string& detail)
{
    const Inspection now = inspect(db, false); // checked before the transaction
    int code = SQLITE_OK;
    if (now.kind == Kind::Fresh) {
        code = sqlite::run(db, CurrentSchema);
    } else if (now.kind == Kind::Ours) {
        for (int version = now.version; version < HistoryDatabase::SchemaVersion && code == SQLITE_OK; ++version)
            code = sqlite::run(db, Steps[static_cast<std::size_t>(version - 1)].sql);
    } else {
        // Another program made it meanwhile, or it changed under this one.
        detail = now.detail.empty() ? "the file changed while it was opened" : now.detail;
        return SQLITE_ERROR;
    }
    if (code != SQLITE_OK)
        detail = sqlite::describe(db, code);
    return code;
}

} // namespace siloma::history::schema
