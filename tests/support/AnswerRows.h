#pragma once
// The rows of a history log's table of answers, read with SQLite itself as any
// tool would read them, for tests to compare with what they expect.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace siloma::test {

struct AnswerRow {
    std::int64_t at = 0;
    std::string kana;
    int right = 0;
    std::optional<std::string> typed;
    std::int64_t ms = 0;
    bool operator==(const AnswerRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const AnswerRow& row);

// Every row of the table answers, in the order written; the file is opened read
// only. Throws std::runtime_error when it cannot be read.
std::vector<AnswerRow> answerRowsOf(const std::string& file);

// The value of a one-value query (such as "PRAGMA user_version"), as text.
std::string queryOne(const std::string& file, const std::string& sql);

} // namespace siloma::test
