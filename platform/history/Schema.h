#pragma once
// The history's schema: what a database of this program holds, how a file is told
// to be one, and the steps that bring an older one up to date. Internal to
// siloma_history.

#include <sqlite3.h>

#include <string>

namespace siloma::history::schema {

// What a file opened as a database turned out to be.
enum class Kind {
    Ours,       // this program's, of a version it knows, and whole
    Fresh,      // no tables, no application id: an empty file or a new database
    Newer,      // this program's, of a newer schema: to be left as it is
    Foreign,    // another program's database
    Damaged,    // not a database, or one that fails the quick check
    Unreadable, // could not be read now (locked, no shared memory, no permission)
};

struct Inspection {
    Kind kind = Kind::Unreadable;
    int version = 0;    // its user_version, when read
    std::string detail; // Damaged, Foreign, Unreadable: why
    int code = 0;       // Unreadable: SQLite's code
};

// Reads the file's application id, user version and tables, and, when quickCheck,
// runs the quick check on one of this program's versions. Writes nothing.
Inspection inspect(sqlite3* db, bool quickCheck = true);

// Inside a write transaction: makes the schema in a Fresh database, or brings one of
// an older version up to the current one, step by step. SQLITE_OK, or the error (the
// caller rolls back).
int createOrMigrate(sqlite3* db, std::string& detail);

} // namespace siloma::history::schema
