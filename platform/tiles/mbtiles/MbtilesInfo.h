#pragma once

#include "platform/TileSource.h"
#include "platform/tiles/vector/VectorTile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A longitude and latitude box, in degrees.
struct GeoBounds {
    double west = -180;
    double south = -85.0511;
    double east = 180;
    double north = 85.0511;

    // Whether the two share more than an edge.
    bool overlaps(const GeoBounds& other) const
    {
        return west < other.east && other.west < east && south < other.north && other.south < north;
    }
    static GeoBounds of(TileKey key);
};

// What a map file (MBTiles, or PMTiles) says of itself.
struct MbtilesInfo {
    GeoBounds bounds;  // the whole world where the metadata names none, or none that makes sense
    int minZoom = 0;
    int maxZoom = 0;
    std::string attribution;  // plain text: HTML tags taken out
    // The schema of its vector tiles; none for PNG or JPEG images.
    std::optional<VectorSchema> schema;
    static constexpr int kMaxZoom = 24;
};

// The file's description when it is an MBTiles file of PNG or JPEG tiles,
// or of vector tiles (format "pbf") of a schema this program draws: the
// one its "json" metadata's layers are of, else its first tile's. Otherwise
// nothing, and `why` says in a few words what it is instead (not SQLite, no
// tiles table, vector tiles of another schema, another image format, no
// tiles). Reads the metadata table (a bounded number of rows, each value cut
// short), and the tiles table where the metadata leaves its zooms, format or
// layers out: the zooms its tiles have, and what its first tile is.
// Opens the file read-only and closes it again.
std::optional<MbtilesInfo> readMbtilesInfo(const std::filesystem::path& file, std::string& why);

// Map files often credit their sources in HTML: the text alone, its few
// usual entities spelled out, at most 200 bytes.
std::string attributionText(std::string_view html);

}  // namespace platform
