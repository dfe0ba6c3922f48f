#pragma once
// What the history's tests share: answers made by the dozen, and the database read
// with SQLite's own calls, past the class under test.

#include "HistoryDatabase.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace siloma::history {
// How GoogleTest shows the history's values in a failure.
void PrintTo(const Answer& answer, std::ostream* out);
void PrintTo(const KanaCount& count, std::ostream* out);
void PrintTo(const DayCount& day, std::ostream* out);
void PrintTo(const StartingTotal& total, std::ostream* out);
} // namespace siloma::history

namespace siloma::test {

// The answer number i of a run: kana from a small set, every third missed, one in
// five self-graded (typed NULL), at 1,000 ms apart from base.
history::Answer numberedAnswer(int i, std::int64_t base = 1'700'000'000'000);

// The rows of answers in the file, in rowid order, read with the C API.
std::vector<history::Answer> answersIn(const std::string& file);

// The first column of the first row of sql run on the file with the C API, as text
// ("<error: ...>" when it failed).
std::string valueIn(const std::string& file, const std::string& sql);

// Makes the file a database with sql run in it through the C API (in rollback
// journal mode: one file, nothing beside it); throws when that fails.
void makeDatabase(const std::string& file, const std::string& sql);

} // namespace siloma::test
