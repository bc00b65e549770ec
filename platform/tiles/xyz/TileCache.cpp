#include "platform/tiles/xyz/TileCache.h"

#include "platform/Log.h"
#include "platform/SqliteStatement.h"

#include <sqlite3.h>

#include <vector>

namespace platform {

namespace {

constexpr int kLayout = 1;
constexpr int kBusyMilliseconds = 2000;
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS tiles (server TEXT NOT NULL, z INTEGER NOT NULL, x INTEGER NOT NULL,"
    " y INTEGER NOT NULL, data BLOB NOT NULL, fetched INTEGER NOT NULL, used INTEGER NOT NULL,"
    " etag TEXT NOT NULL DEFAULT '', expires INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (server, z, x, y));"
    "CREATE INDEX IF NOT EXISTS tiles_used ON tiles (used);";
// The first layout had neither ETags nor the server's freshness: its tiles
// keep the expiry they had.
constexpr const char* kFromFirstLayout = "ALTER TABLE tiles ADD COLUMN etag TEXT NOT NULL DEFAULT '';"
                                         "ALTER TABLE tiles ADD COLUMN expires INTEGER NOT NULL DEFAULT 0;";

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Rolled back on scope exit unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db), open_(db && exec(db, "BEGIN IMMEDIATE")) {}
    ~Transaction()
    {
        if (open_)
            exec(db_, "ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    explicit operator bool() const { return open_; }
    bool commit()
    {
        if (!open_ || !exec(db_, "COMMIT"))
            return false;
        open_ = false;
        return true;
    }

private:
    sqlite3* db_;
    bool open_;
};

// Every statement on one tile names it in ?1 to ?4.
SqliteStatement& bindTile(SqliteStatement& statement, const std::string& server, TileKey key)
{
    return statement.bindText(1, server).bindInteger(2, key.z).bindInteger(3, key.x).bindInteger(4, key.y);
}

std::int64_t totalBytes(sqlite3* db)
{
    SqliteStatement total(db, "SELECT COALESCE(SUM(LENGTH(data)), 0) FROM tiles");
    return total.step() ? total.integer(0) : 0;
}

// Past either, the uses found are written.
constexpr std::int64_t kUseAgeSeconds = 60;
constexpr std::size_t kUsesHeld = 256;

}  // namespace

TileCache::TileCache(const std::filesystem::path& file, std::uint64_t capBytes, std::chrono::seconds expiry,
                     std::function<std::chrono::system_clock::time_point()> clock)
    : capBytes_(capBytes), expiry_(expiry), clock_(std::move(clock))
{
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    int failure = open(file);
    if (isCorrupt(failure)) {
        log("tile cache: " + file.string() + " is corrupt (" + sqlite3_errstr(failure) + "); set aside as " +
            file.filename().string() + ".corrupt, a new one started");
        close();
        setAside(file);
        failure = open(file);
    }
    if (failure != SQLITE_OK) {
        log("tile cache: " + file.string() + " cannot be used (" + (db_ ? sqlite3_errmsg(db_) : "no memory") +
            "); tiles are not kept");
        close();
        return;
    }
    bytes_ = totalBytes(db_);
}

TileCache::~TileCache()
{
    {
        Transaction transaction(db_);
        if (transaction) {
            writeUses();
            transaction.commit();
        }
    }
    sqlite3_close(db_);
}

void TileCache::close()
{
    sqlite3_close(db_);
    db_ = nullptr;
}

bool TileCache::isCorrupt(int failure)
{
    const int primary = failure & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Its write-ahead log goes with it, so that the two still open together
// and the new file never takes the broken one's pages from a log.
void TileCache::setAside(const std::filesystem::path& file)
{
    std::error_code ignored;
    std::filesystem::path aside = file;
    aside += ".corrupt";
    std::filesystem::rename(file, aside, ignored);
    std::filesystem::path log = file;
    log += "-wal";
    aside += "-wal";
    std::filesystem::rename(log, aside, ignored);
    std::filesystem::path index = file;
    index += "-shm";
    std::filesystem::remove(index, ignored);
}

int TileCache::open(const std::filesystem::path& file)
{
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
    // Before any statement: a file another process is writing is waited for.
    sqlite3_busy_timeout(db_, kBusyMilliseconds);
    // Write-ahead, synced at checkpoints only: a commit no longer waits on
    // the disk, and readers not on writers. A kill or a power loss still
    // leaves a whole file; the latter may lose the last moments' writes,
    // which a cache can spare.
    if (!exec(db_, "PRAGMA journal_mode = WAL") || !exec(db_, "PRAGMA synchronous = NORMAL"))
        return sqlite3_extended_errcode(db_);
    Transaction transaction(db_);
    if (!transaction || !upgradeLayout() || !transaction.commit())
        return sqlite3_extended_errcode(db_);
    return SQLITE_OK;
}

// Inside a transaction, so that another process never sees half a layout.
bool TileCache::upgradeLayout()
{
    std::int64_t layout = -1;
    bool hasTiles = false;
    {
        SqliteStatement version(db_, "PRAGMA user_version");
        SqliteStatement table(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tiles'");
        layout = version.step() ? version.integer(0) : -1;
        hasTiles = table.step();
    }
    if (layout == kLayout)
        return true;
    if (layout == 0 && hasTiles) {
        if (!exec(db_, kFromFirstLayout))
            return false;
        SqliteStatement expiry(db_, "UPDATE tiles SET expires = fetched + ?1");
        if (!expiry.bindInteger(1, expiry_.count()).run())
            return false;
    } else if (hasTiles && !exec(db_, "DROP TABLE tiles")) {
        return false;
    }
    return exec(db_, kSchema) && exec(db_, ("PRAGMA user_version = " + std::to_string(kLayout)).c_str());
}

std::int64_t TileCache::now() const
{
    const auto at = clock_ ? clock_() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

std::int64_t TileCache::expiresAt(const Freshness& freshness) const
{
    return now() + freshness.lifetime.value_or(expiry_).count();
}

std::optional<TileCache::Hit> TileCache::find(const std::string& server, TileKey key)
{
    std::lock_guard lock(mutex_);
    const std::int64_t at = now();
    writeUsesIfDue(at);
    SqliteStatement select(db_,
                           "SELECT data, expires, etag FROM tiles WHERE server = ?1 AND z = ?2 AND x = ?3 AND y = ?4");
    if (!select)
        return std::nullopt;
    if (!bindTile(select, server, key).step())
        return std::nullopt;
    // A write per hit would make every lookup of a paint wait on the disk
    // in turn; the use is written later with the others.
    if (uses_.empty())
        firstUse_ = at;
    uses_.insert_or_assign(Use{server, key.z, key.x, key.y}, at);
    return Hit{std::string(select.blob(0)), at < select.integer(1), std::string(select.blob(2))};
}

void TileCache::store(const std::string& server, TileKey key, const std::string& encoded, const Freshness& freshness)
{
    if (!freshness.mayStore)
        return;
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    if (!transaction)
        return;
    writeUses();  // first, so that the trim goes by them
    const std::int64_t replaced = storedSize(server, key);
    SqliteStatement insert(db_, "INSERT OR REPLACE INTO tiles (server, z, x, y, data, fetched, used, etag, expires)"
                                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?8)");
    if (!bindTile(insert, server, key)
             .bindBlob(5, encoded)
             .bindInteger(6, now())
             .bindText(7, freshness.etag)
             .bindInteger(8, expiresAt(freshness))
             .run())
        return;
    const std::int64_t bytes = trim(bytes_ + static_cast<std::int64_t>(encoded.size()) - replaced);
    if (transaction.commit())
        bytes_ = bytes;
}

void TileCache::renew(const std::string& server, TileKey key, const Freshness& freshness)
{
    std::lock_guard lock(mutex_);
    SqliteStatement update(db_, "UPDATE tiles SET fetched = ?5, used = ?5, expires = ?6,"
                                " etag = CASE WHEN ?7 = '' THEN etag ELSE ?7 END"
                                " WHERE server = ?1 AND z = ?2 AND x = ?3 AND y = ?4");
    bindTile(update, server, key)
        .bindInteger(5, now())
        .bindInteger(6, expiresAt(freshness))
        .bindText(7, freshness.etag)
        .run();
}

void TileCache::remove(const std::string& server, TileKey key)
{
    std::lock_guard lock(mutex_);
    const std::int64_t stored = storedSize(server, key);
    SqliteStatement erase(db_, "DELETE FROM tiles WHERE server = ?1 AND z = ?2 AND x = ?3 AND y = ?4");
    if (bindTile(erase, server, key).run())
        bytes_ -= stored;
}

// Under the lock.
std::int64_t TileCache::storedSize(const std::string& server, TileKey key)
{
    SqliteStatement size(db_, "SELECT LENGTH(data) FROM tiles WHERE server = ?1 AND z = ?2 AND x = ?3 AND y = ?4");
    return size && bindTile(size, server, key).step() ? size.integer(0) : 0;
}

std::uint64_t TileCache::storedBytes()
{
    std::lock_guard lock(mutex_);
    return static_cast<std::uint64_t>(bytes_);
}

// Under the lock, in a transaction: the least recently used go until the
// rest of `bytes` fits the cap. Answers the bytes left.
std::int64_t TileCache::trim(std::int64_t bytes)
{
    std::int64_t over = bytes - static_cast<std::int64_t>(capBytes_);
    if (over <= 0)
        return bytes;
    std::vector<std::int64_t> doomed;
    {
        SqliteStatement oldest(db_, "SELECT rowid, LENGTH(data) FROM tiles ORDER BY used, rowid");
        while (over > 0 && oldest.step()) {
            doomed.push_back(oldest.integer(0));
            over -= oldest.integer(1);
        }
    }
    SqliteStatement remove(db_, "DELETE FROM tiles WHERE rowid = ?1");
    for (const std::int64_t row : doomed)
        remove.reset().bindInteger(1, row).run();
    return totalBytes(db_);
}

// Under the lock.
void TileCache::writeUsesIfDue(std::int64_t at)
{
    if (uses_.empty() || (at - firstUse_ < kUseAgeSeconds && uses_.size() < kUsesHeld))
        return;
    Transaction transaction(db_);
    if (transaction) {
        writeUses();
        transaction.commit();
    }
}

// Under the lock, in a transaction. Never moves a use back: a store or a
// renewal since may have written a later one. A use that fails to be
// written is let go: it only orders the trim.
void TileCache::writeUses()
{
    SqliteStatement touch(db_,
                          "UPDATE tiles SET used = MAX(used, ?5) WHERE server = ?1 AND z = ?2 AND x = ?3 AND y = ?4");
    for (const auto& [use, at] : uses_)
        bindTile(touch.reset(), use.server, {use.z, use.x, use.y}).bindInteger(5, at).run();
    uses_.clear();
}

}  // namespace platform
