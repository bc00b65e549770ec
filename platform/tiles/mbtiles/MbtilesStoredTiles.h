#pragma once

#include "platform/SqliteStatement.h"
#include "platform/tiles/vector/StoredTiles.h"

#include <filesystem>
#include <mutex>
#include <optional>

struct sqlite3;

namespace platform {

// The tiles of an MBTiles file as stored (rows counted from the south, as
// TMS has them), read through one read-only connection opened at the first
// read. A file that cannot be opened fails every read.
class MbtilesStoredTiles final : public StoredTiles {
public:
    explicit MbtilesStoredTiles(std::filesystem::path file);
    ~MbtilesStoredTiles() override;
    MbtilesStoredTiles(const MbtilesStoredTiles&) = delete;
    MbtilesStoredTiles& operator=(const MbtilesStoredTiles&) = delete;

    Tile stored(TileKey key) const override;

private:
    const std::filesystem::path file_;
    mutable std::mutex mutex_;  // the connection
    mutable bool opened_ = false;
    mutable sqlite3* db_ = nullptr;
    mutable std::optional<SqliteStatement> select_;
};

}  // namespace platform
