#pragma once

#include "platform/TileSource.h"
#include "platform/tiles/xyz/HttpCaching.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace platform {

// Tiles as served, for every tile server, in one SQLite file under the cache
// folder. Any thread; one connection behind a lock.
//
// Each tile is kept under its server's template and key, with its ETag, the
// time it is fresh until and the time it was last used. Past the size cap
// the least recently used go first. A hit writes nothing at once: the times
// of use are written together, before the next tile is stored, once the
// oldest is a minute old or many are waiting, and on closing; a kill loses
// at most those. The file is write-ahead logged, and a kill never breaks it.
// A file of an older layout is brought up to date, one of an unknown layout
// emptied.
class TileCache {
public:
    static constexpr std::uint64_t kDefaultCapBytes = 200ull * 1024 * 1024;

    struct Hit {
        std::string encoded;
        bool fresh = false;
        std::string etag;  // empty: none was served
    };

    // `expiry` is how long a tile stays fresh when its server does not
    // say. A corrupt file is set aside as `<name>.corrupt` (with its log)
    // and a new one started; a file another process holds locked is waited
    // for up to 2 s. A cache that still cannot be opened (no folder, a lock
    // held longer) keeps nothing and says so once in the log.
    TileCache(const std::filesystem::path& file, std::uint64_t capBytes, std::chrono::seconds expiry,
              std::function<std::chrono::system_clock::time_point()> clock = {});
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    std::optional<Hit> find(const std::string& server, TileKey key);
    // Keeps the tile unless `freshness` forbids it.
    void store(const std::string& server, TileKey key, const std::string& encoded, const Freshness& freshness);
    // The server confirmed the kept tile (304): fresh again, under the new
    // ETag if it gave one.
    void renew(const std::string& server, TileKey key, const Freshness& freshness);
    void remove(const std::string& server, TileKey key);
    std::uint64_t storedBytes();

private:
    struct Use {
        std::string server;
        int z, x, y;
        friend auto operator<=>(const Use&, const Use&) = default;
    };

    // SQLITE_OK, or the code of the step that failed.
    int open(const std::filesystem::path& file);
    void close();
    static bool isCorrupt(int failure);
    static void setAside(const std::filesystem::path& file);
    bool upgradeLayout();
    std::int64_t now() const;
    std::int64_t expiresAt(const Freshness& freshness) const;
    std::int64_t storedSize(const std::string& server, TileKey key);
    std::int64_t trim(std::int64_t bytes);
    void writeUsesIfDue(std::int64_t at);
    void writeUses();

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::int64_t bytes_ = 0;            // of all tiles stored
    std::map<Use, std::int64_t> uses_;  // not yet written: when each was last found
    std::int64_t firstUse_ = 0;         // the oldest of `uses_`
    std::uint64_t capBytes_;
    std::chrono::seconds expiry_;
    std::function<std::chrono::system_clock::time_point()> clock_;
};

}  // namespace platform
