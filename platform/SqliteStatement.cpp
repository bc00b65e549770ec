/*
 * Wraps one prepared SQLite statement: bind values, step through the rows, read columns, then
 * reset before binding again. Parameters count from 1 and columns from 0. Bindings survive a
 * reset, and a failed prepare shows up as a failed step.
 */
#include "platform/SqliteStatement.h"

#include <sqlite3.h>

namespace platform {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
{
    // A failed prepare leaves the statement null.
    if (db)
        sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::bindInteger(int index, std::int64_t value)
{
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bindReal(int index, double value)
{
    sqlite3_bind_double(statement_, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::bindText(int index, std::string_view text)
{
    // A null pointer would bind NULL, not empty text.
    sqlite3_bind_text64(statement_, index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go once this
    // returns.
    sqlite3_bind_blob64(statement_, index, bytes.data() ? bytes.data() : "", bytes.size(), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(statement_, index);
    return *this;
}

SqliteStatement& SqliteStatement::reset()
{
    sqlite3_reset(statement_);
    return *this;
}

bool SqliteStatement::step()
{
    // A null statement counts as misuse, so false with failed_ set is an error and false without
    // it the end of the rows.
    const int status = statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE;
    failed_ = status != SQLITE_ROW && status != SQLITE_DONE;
    return status == SQLITE_ROW;
}

// True only when the statement finishes without giving a row; a row yields false though failed_
// stays clear.
bool SqliteStatement::run() { return !step() && !failed_; }

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteStatement::real(int column) const { return sqlite3_column_double(statement_, column); }

std::string_view SqliteStatement::text(int column) const
{
    // Fetched before its size, since the fetch may convert the value; the view lasts until the
    // next step or reset.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string_view();
}

std::string_view SqliteStatement::blob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    // A zero-length blob also comes back null, so it reads like NULL; isNull tells them apart.
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string_view();
}

}  // namespace platform
