#pragma once

#include "platform/SqliteStatement.h"
#include "platform/TileSource.h"
#include "platform/tiles/vector/Inflate.h"
#include "platform/tiles/vector/MvtDecoder.h"

#include <sqlite3.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace testsupport {

// The vector map of the invented valley (tests/fixtures/maps), zooms 0 to 14.
inline const char* const kValleyMap = FIXTURES_DIR "/maps/valley.mbtiles";
inline constexpr int kValleyMaxZoom = 14;
// Its densest tile: the village.
inline constexpr platform::TileKey kValleyVillage{14, 8692, 5762};

// A tile's stored bytes (gzip-compressed), or empty where there is none.
inline std::string valleyTileBytes(platform::TileKey key)
{
    sqlite3* db = nullptr;
    std::string bytes;
    if (sqlite3_open_v2(kValleyMap, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        platform::SqliteStatement select(
            db, "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3");
        // MBTiles rows count from the south.
        select.bindInteger(1, key.z).bindInteger(2, key.x).bindInteger(3, (1 << key.z) - 1 - key.y);
        if (select.step())
            bytes = select.blob(0);
    }
    sqlite3_close(db);
    return bytes;
}

// Stored bytes inflated and decoded; nothing where either fails.
inline std::optional<platform::VectorTile> decodedStoredTile(const std::string& bytes)
{
    std::string error;
    const auto inflated = platform::inflate(bytes, platform::MvtLimits::kMaxTileBytes, error);
    return inflated ? platform::decodeVectorTile(*inflated, error) : std::nullopt;
}

// Where a coordinate lies at a zoom: its tile, and its pixel in that tile
// drawn `pixels` across.
struct TilePixel {
    platform::TileKey key;
    double x;
    double y;
};

inline TilePixel tilePixelAt(double latitude, double longitude, int zoom, int pixels)
{
    const double tiles = std::exp2(zoom);
    const double phi = latitude * std::numbers::pi / 180;
    const double worldX = (longitude + 180) / 360 * tiles;
    const double worldY = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2 * tiles;
    const platform::TileKey key{zoom, static_cast<int>(worldX), static_cast<int>(worldY)};
    return {key, (worldX - key.x) * pixels, (worldY - key.y) * pixels};
}

}  // namespace testsupport
