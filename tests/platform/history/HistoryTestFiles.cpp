/*
 * Builds predictable answers and reads a history file back through SQLite's C API, so that tests
 * can compare what is stored with what was appended. A row read back can be checked against a
 * fresh call with the same number, since the answer depends on nothing but its arguments. Both
 * read functions open their own read-only connection for one query, while the database maker opens
 * a writable one and throws on failure.
 */
#include "HistoryTestFiles.h"

#include <sqlite3.h>

#include <array>
#include <stdexcept>

namespace siloma::history {

// GoogleTest finds these printers by argument-dependent lookup, so they must stay in the namespace
// of the types they print. Typed text is quoted here to tell an empty string from NULL.
void PrintTo(const Answer& a, std::ostream* out)
{
    *out << "{at " << a.at << ", " << a.kana << ", " << (a.right ? "right" : "missed") << ", typed "
         << (a.typed ? "\"" + *a.typed + "\"" : "NULL") << ", " << a.ms << " ms}";
}

void PrintTo(const KanaCount& c, std::ostream* out)
{
    *out << "{" << c.kana << ": " << c.answers << " answers, " << c.right << " right, last missed " << c.lastMissed
         << "; recent " << c.recentAnswers << ", " << c.recentRight << " right, typical " << c.typicalMs << " ms}";
}

void PrintTo(const DayCount& d, std::ostream* out)
{
    *out << "{" << d.year << "-" << d.month << "-" << d.day << ": " << d.answers << " answers, " << d.right
         << " right}";
}

void PrintTo(const StartingTotal& t, std::ostream* out)
{
    *out << "{" << t.kana << ": shown " << t.shown << ", right " << t.right << ", missed " << t.missed
         << ", last missed " << t.lastMissed << "}";
}

} // namespace siloma::history

namespace siloma::test {

history::Answer numberedAnswer(int i, std::int64_t base)
{
    static const std::array<const char*, 5> kana = {"か", "カ", "ん", "ゐ", "ヴ"};
    history::Answer answer;
    // Widened before the multiplication: in int, the product would overflow from i = 2,147,484 on.
    answer.at = base + std::int64_t{i} * 1000;
    answer.kana = kana[static_cast<std::size_t>(i) % kana.size()];
    answer.right = i % 3 != 0;
    // Number 4 is ヴ, right, untyped, 404 ms; number 3 is ゐ, missed, "ka3", 403 ms. Kana and this
    // test both repeat every five, so the untyped answer is always ヴ.
    if (i % 5 != 4)
        answer.typed = "ka" + std::to_string(i);
    answer.ms = 400 + i;
    return answer;
}

namespace {

struct Reader {
    sqlite3* db = nullptr;
    explicit Reader(const std::string& file) { sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr); }
    // SQLite can hand out a handle even when opening failed, so it is closed in either case;
    // closing null does nothing.
    ~Reader() { sqlite3_close_v2(db); }
};

} // namespace

std::vector<history::Answer> answersIn(const std::string& file)
{
    Reader reader(file);
    std::vector<history::Answer> answers;
    sqlite3_stmt* statement = nullptr;
    // A missing file or table fails here and gives an empty list, as an empty table does.
    if (sqlite3_prepare_v2(reader.db, "SELECT at, kana, right, typed, ms FROM answers ORDER BY rowid", -1, &statement,
                           nullptr)
        != SQLITE_OK)
        return answers;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        history::Answer answer;
        answer.at = sqlite3_column_int64(statement, 0);
        answer.kana = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        answer.right = sqlite3_column_int64(statement, 2) == 1;
        if (sqlite3_column_type(statement, 3) != SQLITE_NULL)
            answer.typed = reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
        answer.ms = sqlite3_column_int64(statement, 4);
        answers.push_back(answer);
    }
    sqlite3_finalize(statement);
    return answers;
}

std::string valueIn(const std::string& file, const std::string& sql)
{
    Reader reader(file);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(reader.db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return std::string("<error: ") + sqlite3_errmsg(reader.db) + ">";
    std::string value;
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // Copied now, because finalizing the statement frees the text.
        value = text == nullptr ? "<null>" : text;
    } else if (step == SQLITE_DONE) {
        value = "<no row>";
    } else {
        value = std::string("<error: ") + sqlite3_errmsg(reader.db) + ">";
    }
    sqlite3_finalize(statement);
    return value;
}

void makeDatabase(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (code == SQLITE_OK)
        code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message is null when opening failed or the SQL succeeded; the code's general text then
    // stands in. It is copied before the buffer is freed.
    const std::string why = message != nullptr ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    sqlite3_close_v2(db);
    if (code != SQLITE_OK)
        throw std::runtime_error("could not make " + file + ": " + why);
}

} // namespace siloma::test
