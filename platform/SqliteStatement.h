#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// One prepared SQLite statement, finalised with the object. Values are
// bound, never written into the SQL. A statement that could not be prepared
// (no connection, SQL the file cannot run) is false and steps to nothing,
// failing; the connection's error message says why. Text and blobs read
// from a row stay valid until the next step or reset.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }

    // Parameters count from 1, as in the SQL's ?1.
    SqliteStatement& bindInteger(int index, std::int64_t value);
    SqliteStatement& bindReal(int index, double value);
    SqliteStatement& bindText(int index, std::string_view text);
    SqliteStatement& bindBlob(int index, std::string_view bytes);
    SqliteStatement& bindNull(int index);
    // For running again with new values; the bound ones stay until replaced.
    SqliteStatement& reset();

    // Whether a row came.
    bool step();
    // Runs a statement that answers no rows: whether it ran to its end.
    bool run();
    // Whether the last step ended in an error rather than a row or the end.
    bool failed() const { return failed_; }

    // Columns count from 0.
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string_view text(int column) const;
    std::string_view blob(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    bool failed_ = false;
};

}  // namespace platform
