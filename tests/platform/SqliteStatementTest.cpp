/*
 * Checks the statement wrapper against a fresh in-memory database for each test. Values go in
 * through numbered parameters and come back through column readers, while statements that cannot
 * be prepared or run report it through their results.
 */
#include "platform/SqliteStatement.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>

using platform::SqliteStatement;

namespace {

class SqliteStatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sqlite3* opened = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &opened), SQLITE_OK);
        db.reset(opened);
        ASSERT_EQ(sqlite3_exec(db.get(), "CREATE TABLE t (n INTEGER, r REAL, s TEXT NOT NULL, b BLOB)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
    }

    // SQLite refuses to close a connection that still has unfinalized statements. The statements
    // are locals of the test bodies, so they are gone before the fixture closes this.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db{nullptr, sqlite3_close};
};

TEST_F(SqliteStatementTest, ValuesComeBackAsBoundAndEmptyTextIsNotNull)
{
    const std::string bytes("a\0b", 3);  // a blob is not cut at its first zero
    SqliteStatement insert(db.get(), "INSERT INTO t VALUES (?1, ?2, ?3, ?4)");
    ASSERT_TRUE(insert);
    // 1ll << 40 does not fit in 32 bits, so a narrowing bind or read would show.
    ASSERT_TRUE(insert.bindInteger(1, 1ll << 40).bindReal(2, 0.25).bindText(3, "it's").bindBlob(4, bytes).run());
    // Run again with new values, the real left as it was bound: the NOT NULL
    // column takes an empty view.
    ASSERT_TRUE(insert.reset().bindInteger(1, 2).bindText(3, std::string_view()).bindBlob(4, {}).run());

    // Columns count from 0, parameters from 1. SQL compares the real itself and yields 1 on a
    // match; 0.25 is exact in binary.
    SqliteStatement select(db.get(), "SELECT n, r = 0.25, s, b, NULL FROM t ORDER BY rowid");
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.integer(0), 1ll << 40);
    EXPECT_EQ(select.integer(1), 1);
    EXPECT_EQ(select.text(2), "it's");
    EXPECT_EQ(select.blob(3), bytes);
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.integer(1), 1);
    EXPECT_EQ(select.text(2), "");
    EXPECT_FALSE(select.isNull(2));
    EXPECT_FALSE(select.isNull(3));  // an empty blob, not NULL
    EXPECT_TRUE(select.isNull(4));
    // False can mean the rows ran out or an error; failed() tells them apart.
    EXPECT_FALSE(select.step());
    EXPECT_FALSE(select.failed());
}

TEST_F(SqliteStatementTest, WhatCannotBePreparedOrRunFails)
{
    SqliteStatement missing(db.get(), "SELECT * FROM no_such_table");
    EXPECT_FALSE(missing);
    EXPECT_STREQ(sqlite3_errmsg(db.get()), "no such table: no_such_table");
    EXPECT_FALSE(missing.step());
    EXPECT_TRUE(missing.failed());
    EXPECT_FALSE(missing.bindInteger(1, 1).run());

    SqliteStatement unconnected(nullptr, "SELECT 1");
    EXPECT_FALSE(unconnected);
    EXPECT_FALSE(unconnected.run());

    SqliteStatement insert(db.get(), "INSERT INTO t (n, s) VALUES (?1, ?2)");
    EXPECT_FALSE(insert.bindInteger(1, 1).run());  // ?2 unbound: NULL in a NOT NULL column
    EXPECT_TRUE(insert.failed());
    // Resetting keeps ?1 bound, so supplying ?2 is enough.
    EXPECT_TRUE(insert.reset().bindText(2, "x").run());
    EXPECT_FALSE(insert.failed());
}

}  // namespace
