#pragma once

#include "platform/TileSource.h"
#include "platform/tiles/xyz/HttpCaching.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace platform {

// Tiles as served, kept in one SQLite file under the cache folder for every
// tile server: each under its server's template and key, with its ETag,
// the time it is fresh until and the time it was last used. Past the size
// cap the least recently used go first. A file of an older layout is
// brought up to date, one of an unknown layout emptied. Any thread; one
// connection behind a lock.
class TileCache {
public:
    static constexpr std::uint64_t kDefaultCapBytes = 200ull * 1024 * 1024;

    struct Hit {
        std::string encoded;
        bool fresh = false;
        std::string etag;  // empty: none was served
    };

    // `expiry` is how long a tile stays fresh when its server does not
    // say. A cache that cannot be opened (a broken file, no folder) keeps
    // nothing and says so once in the log.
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
    bool open(const std::filesystem::path& file);
    bool upgradeLayout();
    std::int64_t now() const;
    std::int64_t expiresAt(const Freshness& freshness) const;
    std::int64_t storedSize(const std::string& server, TileKey key);
    void trim();

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::int64_t bytes_ = 0;  // of all tiles stored
    std::uint64_t capBytes_;
    std::chrono::seconds expiry_;
    std::function<std::chrono::system_clock::time_point()> clock_;
};

}  // namespace platform
