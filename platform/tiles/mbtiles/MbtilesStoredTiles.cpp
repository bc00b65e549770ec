/*
 * Reads single tiles out of an SQLite file through one connection and one prepared query, which
 * callers share under the mutex.
 */
#include "platform/tiles/mbtiles/MbtilesStoredTiles.h"

#include <sqlite3.h>

namespace platform {

MbtilesStoredTiles::MbtilesStoredTiles(std::filesystem::path file) : file_(std::move(file)) {}

MbtilesStoredTiles::~MbtilesStoredTiles()
{
    select_.reset();
    sqlite3_close(db_);
}

Tile MbtilesStoredTiles::stored(TileKey key) const
{
    std::lock_guard lock(mutex_);
    if (!opened_) {
        // Set before the attempt, so a failed open is not tried again.
        opened_ = true;
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
            select_.emplace(db_,
                            "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3");
    }
    Tile tile;
    if (!select_ || !*select_) {
        tile.status = Tile::Status::Failed;
        tile.error = db_ ? sqlite3_errmsg(db_) : "no memory";
        return tile;
    }
    if (!key.isValid())
        return tile;
    // Row 2 at zoom 3 is stored as 8 - 1 - 2 = 5.
    const int row = (1 << key.z) - 1 - key.y;
    if (select_->reset().bindInteger(1, key.z).bindInteger(2, key.x).bindInteger(3, row).step()) {
        tile.status = Tile::Status::Ready;
        tile.encoded = select_->blob(0);
    } else if (select_->failed()) {
        tile.status = Tile::Status::Failed;
        tile.error = sqlite3_errmsg(db_);
    }
    // Ends the read, so that the query holds no lock on the file between calls. The blob is taken
    // first, as SQLite keeps it only until the reset.
    select_->reset();
    return tile;
}

}  // namespace platform
