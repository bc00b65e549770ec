/*
 * Serves image tiles from an SQLite file by posting each request to the work queue, where the tile
 * is read and then decoded. Everything the jobs need sits in a shared State, so a job still queued
 * when the source is destroyed keeps it alive. The first job to read also opens the file and takes
 * over its metadata. Two locks divide the State: one serialises the connection, the other guards
 * the credit and last zoom, which other threads may ask for at any time.
 */
#include "platform/tiles/mbtiles/MbtilesTileSource.h"

#include "platform/Log.h"
#include "platform/SqliteStatement.h"
#include "platform/tiles/TileImage.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// Stands until the metadata names a last zoom, and is also the highest one taken from there.
constexpr int kUnknownMaxZoom = 22;

}  // namespace

struct MbtilesTileSource::State {
    const Services& services;
    std::filesystem::path file;
    std::mutex mutex;     // the connection
    bool opened = false;  // tried
    // What the map reads from its own thread, apart from the connection's
    // lock so that a slow read never holds it up.
    mutable std::mutex metadataMutex;
    sqlite3* db = nullptr;
    std::optional<SqliteStatement> select;
    std::string attribution;
    int maxZoom = kUnknownMaxZoom;
    std::atomic<bool> toldNotImage{false};

    State(const Services& services, std::filesystem::path file, std::string attribution)
        : services(services), file(std::move(file)), attribution(std::move(attribution))
    {
    }
    ~State()
    {
        // The query goes before its connection: sqlite3_close refuses to close while a statement
        // is not finalized.
        select.reset();
        sqlite3_close(db);
    }

    // Under the lock, once: the file, its tile query and its metadata.
    void open()
    {
        // Set first, so a file that fails is tried, and logged, only once.
        opened = true;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
            select.emplace(db,
                           "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3");
        if (!select || !*select) {
            log("mbtiles: " + file.string() + " is not a tile file (" + (db ? sqlite3_errmsg(db) : "no memory") +
                "); other tiles stand in");
            // The null `db` left here is what read() later takes as "no file", so the query and
            // the connection go together.
            select.reset();
            sqlite3_close(db);
            db = nullptr;
            return;
        }
        SqliteStatement metadata(db, "SELECT name, value FROM metadata WHERE name IN ('attribution', 'maxzoom')");
        while (metadata.step()) {
            const std::string name(metadata.text(0));
            const std::string value(metadata.text(1));
            int zoom = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), zoom);
            std::lock_guard lock(metadataMutex);
            // "14" is taken; "14.5" or "30" leaves the zoom as it was. An empty credit likewise
            // leaves the one given to the constructor.
            if (name == "maxzoom" && error == std::errc() && end == value.data() + value.size() && zoom >= 0 &&
                zoom <= kUnknownMaxZoom)
                maxZoom = zoom;
            else if (name == "attribution" && !value.empty())
                attribution = value.substr(0, 200);
        }
    }

    Tile read(TileKey key)
    {
        std::lock_guard lock(mutex);
        if (!opened)
            open();
        Tile tile;
        // maxZoom is read without metadataMutex because open() alone writes it, under the lock
        // held here. The key is checked before the shift below, which needs a zoom within range.
        if (!db || !key.isValid() || key.z > std::max(maxZoom, 0))
            return tile;
        const int row = (1 << key.z) - 1 - key.y;  // counted from the south
        if (select->reset().bindInteger(1, key.z).bindInteger(2, key.x).bindInteger(3, row).step()) {
            tile.encoded = select->blob(0);
            tile.status = Tile::Status::Ready;
        } else if (select->failed()) {
            tile.status = Tile::Status::Failed;
            tile.error = sqlite3_errmsg(db);
        }
        select->reset();
        return tile;
    }

    // The stored image as pixels; anything else is not shown, and the
    // first such tile is logged.
    Tile decoded(Tile stored, TileKey key)
    {
        if (stored.status != Tile::Status::Ready)
            return stored;
        if (auto image = decodeTileImage(stored.encoded))
            return std::move(*image);
        // exchange() returns the old value, so of several jobs meeting bad tiles at once just one
        // logs.
        if (!toldNotImage.exchange(true))
            log("mbtiles: " + file.string() + " tile " + std::to_string(key.z) + "/" + std::to_string(key.x) + "/" +
                std::to_string(key.y) + " is not a PNG or JPEG image; such tiles are not shown");
        Tile failed;
        failed.status = Tile::Status::Failed;
        failed.error = "not a PNG or JPEG image";
        return failed;
    }
};

MbtilesTileSource::MbtilesTileSource(const Services& services, std::filesystem::path file, std::string attribution)
    : state_(std::make_shared<State>(services, std::move(file), std::move(attribution)))
{
}

MbtilesTileSource::~MbtilesTileSource() = default;

void MbtilesTileSource::request(TileKey key, std::stop_token stop, Done done)
{
    state_->services.work().post([state = state_, key, stop = std::move(stop), done = std::move(done)] {
        // A request stopped while it waited in the queue costs no read.
        if (stop.stop_requested())
            return;
        // read() has let go of the connection by the time decoding starts, so other jobs can read
        // meanwhile. A stop seen after it drops the tile without calling `done`.
        Tile tile = state->decoded(state->read(key), key);
        if (!stop.stop_requested())
            done(std::move(tile));
    });
}

int MbtilesTileSource::maxZoom() const
{
    std::lock_guard lock(state_->metadataMutex);
    return state_->maxZoom;
}

std::string MbtilesTileSource::attribution() const
{
    std::lock_guard lock(state_->metadataMutex);
    return state_->attribution;
}

}  // namespace platform
