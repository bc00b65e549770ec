#include "platform/tiles/xyz/TileCache.h"
#include "tests/support/FileText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using platform::Freshness;
using platform::TileCache;

namespace {

class TileCacheTest : public ::testing::Test {
protected:
    TileCache open(const std::string& name, std::uint64_t cap = TileCache::kDefaultCapBytes)
    {
        return TileCache(folder.path() / name, cap, 60s, [this] { return now; });
    }
    void sql(const std::string& name, const char* statements)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder.path() / name).c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    testsupport::TemporaryDirectory folder{"tile-cache"};
    std::chrono::system_clock::time_point now{1000s};
    const std::string hundred = std::string(100, 't');
};

TEST_F(TileCacheTest, TheLeastRecentlyUsedGoPastTheCap)
{
    TileCache cache = open("c.sqlite", 250);
    for (int x = 0; x < 2; ++x) {
        cache.store("server", {4, x, 0}, hundred, {});
        now += 1s;
    }
    ASSERT_TRUE(cache.find("server", {4, 0, 0}));  // used again: the newest
    now += 1s;
    cache.store("server", {4, 2, 0}, hundred, {});
    EXPECT_TRUE(cache.find("server", {4, 0, 0}));
    EXPECT_FALSE(cache.find("server", {4, 1, 0}));
    EXPECT_TRUE(cache.find("server", {4, 2, 0}));
    EXPECT_FALSE(cache.find("other server", {4, 2, 0}));
    EXPECT_EQ(cache.storedBytes(), 200u);
    cache.remove("server", {4, 2, 0});
    EXPECT_FALSE(cache.find("server", {4, 2, 0}));
    EXPECT_EQ(cache.storedBytes(), 100u);
}

TEST_F(TileCacheTest, ACorruptFileIsSetAsideAndANewOneStarted)
{
    const auto damaged = [this](const std::string& name) {
        {
            TileCache made = open(name);
            made.store("server", {1, 0, 0}, hundred, {});
        }
        std::fstream file(folder.path() / name, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(100);  // the first page's tree: the schema
        file << std::string(3996, 'x');
    };
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"not a database",
         [this](const std::string& name) { std::ofstream(folder.path() / name) << std::string(4096, 'j'); }},
        {"its schema overwritten", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string(c.what) + ".sqlite";
        c.make(name);
        const std::string bytes = testsupport::readText(folder.path() / name);
        testsupport::LogCapture log;
        TileCache cache = open(name);
        cache.store("server", {1, 0, 0}, hundred, {});
        EXPECT_EQ(cache.find("server", {1, 0, 0})->encoded, hundred);
        EXPECT_EQ(testsupport::readText(folder.path() / (name + ".corrupt")), bytes);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("set aside"), std::string::npos) << log.lines()[0];
    }
}

// Only a corrupt file is set aside: one that cannot be reached is left alone.
TEST_F(TileCacheTest, ACacheThatCannotBeMadeKeepsNothingAndSaysSoOnce)
{
    std::ofstream(folder.path() / "file") << "not a folder";
    testsupport::LogCapture log;
    TileCache cache(folder.path() / "file" / "c.sqlite", 250, 60s);
    cache.store("server", {1, 0, 0}, hundred, {});
    EXPECT_FALSE(cache.find("server", {1, 0, 0}));
    EXPECT_EQ(log.lines().size(), 1u);
}

// Whether a thread of this process sleeps in nanosleep, as SQLite's busy
// handler does between its tries.
bool sleepsInNanosleep(pid_t thread)
{
    std::ifstream wchan("/proc/self/task/" + std::to_string(thread) + "/wchan");
    std::string where;
    wchan >> where;
    return where.find("nanosleep") != std::string::npos;
}

// Another process in the middle of a write: the cache waits for it rather
// than giving up for the session. The lock ends, on a thread, once the
// cache is seen waiting for it (or has given up: without a wait, it fails).
TEST_F(TileCacheTest, ABrieflyLockedFileIsWaitedFor)
{
    for (const char* journal : {"WAL", "DELETE"}) {
        SCOPED_TRACE(journal);
        const std::string name = std::string(journal) + ".sqlite";
        {
            TileCache made = open(name);
            made.store("server", {1, 0, 0}, hundred, {});
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((folder.path() / name).c_str(), &other), SQLITE_OK);
        const std::string hold = std::string("PRAGMA journal_mode = ") + journal + "; BEGIN EXCLUSIVE;";
        ASSERT_EQ(sqlite3_exec(other, hold.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        const pid_t opener = gettid();
        std::atomic<bool> opened = false;
        std::jthread release([other, opener, &opened] {
            while (!opened && !sleepsInNanosleep(opener))
                std::this_thread::yield();
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        testsupport::LogCapture log;
        TileCache cache = open(name);
        opened = true;
        release.join();
        sqlite3_close(other);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_TRUE(cache.find("server", {1, 0, 0}));
    }
}

// Another cache on the same file (another process, or the next launch) trims
// by the uses this one has written: those a minute old, and all on closing.
TEST_F(TileCacheTest, UsesReachTheFileWithinAMinuteAndOnClosing)
{
    const auto usedFirstOfTwo = [this](TileCache& cache) {
        for (int x = 0; x < 2; ++x) {
            cache.store("server", {4, x, 0}, hundred, {});
            now += 1s;
        }
        ASSERT_TRUE(cache.find("server", {4, 0, 0}));
    };
    const auto keptByAnother = [this](const std::string& name) {
        TileCache other = open(name, 250);
        other.store("server", {4, 2, 0}, hundred, {});
        return std::pair(other.find("server", {4, 0, 0}).has_value(), other.find("server", {4, 1, 0}).has_value());
    };
    const std::pair firstKept(true, false);

    TileCache running = open("running.sqlite", 250);
    usedFirstOfTwo(running);
    now += 60s;
    EXPECT_FALSE(running.find("server", {9, 0, 0}));  // a miss, but the use before it is due
    EXPECT_EQ(keptByAnother("running.sqlite"), firstKept);

    {
        TileCache closed = open("closed.sqlite", 250);
        usedFirstOfTwo(closed);
    }
    EXPECT_EQ(keptByAnother("closed.sqlite"), firstKept);
}

TEST_F(TileCacheTest, FreshForWhatTheServerSaidElseTheExpiryAndRenewedByItsConfirmation)
{
    TileCache cache = open("c.sqlite");
    cache.store("server", {1, 0, 0}, hundred, {});
    cache.store("server", {1, 1, 0}, hundred, {true, 10s, "\"v1\""});
    cache.store("server", {1, 0, 1}, hundred, {false, 600s, "\"v1\""});
    EXPECT_FALSE(cache.find("server", {1, 0, 1}));  // no-store
    now += 11s;
    EXPECT_TRUE(cache.find("server", {1, 0, 0})->fresh);
    const auto stale = cache.find("server", {1, 1, 0});
    EXPECT_FALSE(stale->fresh);
    EXPECT_EQ(stale->etag, "\"v1\"");

    cache.renew("server", {1, 1, 0}, {true, 30s, ""});
    EXPECT_TRUE(cache.find("server", {1, 1, 0})->fresh);
    EXPECT_EQ(cache.find("server", {1, 1, 0})->etag, "\"v1\"");  // none given: the old one stands
    cache.renew("server", {1, 1, 0}, {true, std::nullopt, "\"v2\""});
    now += 59s;
    EXPECT_TRUE(cache.find("server", {1, 1, 0})->fresh);
    EXPECT_EQ(cache.find("server", {1, 1, 0})->etag, "\"v2\"");
    EXPECT_EQ(cache.find("server", {1, 1, 0})->encoded, hundred);
    EXPECT_FALSE(cache.find("server", {1, 0, 0})->fresh);
}

TEST_F(TileCacheTest, AFileOfTheFirstLayoutIsUpgradedAndOneOfAnUnknownLayoutEmptied)
{
    sql("first.sqlite",
        "CREATE TABLE tiles (server TEXT NOT NULL, z INTEGER NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL,"
        " data BLOB NOT NULL, fetched INTEGER NOT NULL, used INTEGER NOT NULL, PRIMARY KEY (server, z, x, y));"
        "CREATE INDEX tiles_used ON tiles (used);"
        "INSERT INTO tiles VALUES ('server', 2, 1, 1, x'89504e47', 970, 970);");
    {
        TileCache cache = open("first.sqlite");
        const auto hit = cache.find("server", {2, 1, 1});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->encoded, "\x89PNG");
        EXPECT_TRUE(hit->fresh);  // fetched 30 s ago, the expiry 60 s
        EXPECT_EQ(hit->etag, "");
        EXPECT_EQ(cache.storedBytes(), 4u);
        cache.store("server", {2, 0, 0}, hundred, {true, 5s, "\"e\""});
    }
    now += 31s;
    TileCache again = open("first.sqlite");
    EXPECT_FALSE(again.find("server", {2, 1, 1})->fresh);
    EXPECT_EQ(again.find("server", {2, 0, 0})->etag, "\"e\"");

    sql("later.sqlite", "CREATE TABLE tiles (id INTEGER PRIMARY KEY, blob BLOB); PRAGMA user_version = 9;"
                        "INSERT INTO tiles VALUES (1, x'00');");
    testsupport::LogCapture log;
    TileCache later = open("later.sqlite");
    EXPECT_EQ(later.storedBytes(), 0u);
    later.store("server", {1, 0, 0}, hundred, {});
    EXPECT_TRUE(later.find("server", {1, 0, 0}));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
