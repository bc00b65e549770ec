#pragma once

#include "platform/Services.h"
#include "platform/TileSource.h"
#include "platform/tiles/mbtiles/MbtilesInfo.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// How vector map files are drawn: over the ground of which offline map
// file, how many pixels a tile is across.
struct MapDrawing {
    std::filesystem::path basemap;
    int pixels = 256;
};

// One of the user's map files, opened: an MBTiles file of images or of
// vector tiles, or a PMTiles archive of either.
struct MapFile {
    std::filesystem::path path;
    MbtilesInfo info;
    // The deepest zoom it gives tiles of: its own, or for vector tiles the
    // zoom they are drawn to.
    int deepestZoom = 0;
    // Images serve every look; vector tiles are drawn for standard and
    // terrain, and satellite and hybrid have none.
    std::array<std::shared_ptr<TileSource>, 4> byLook;
    // For vector tiles: their roads, paths and borders on a transparent
    // ground, to lay over the hybrid look's imagery.
    std::shared_ptr<TileSource> hybridOverlay;

    std::shared_ptr<TileSource> tiles(MapLook look) const { return byLook[static_cast<std::size_t>(look)]; }
};

// The file, by its name's extension (.pmtiles; else MBTiles), or null with
// `why` saying in a few words why it is not shown: unreadable, of another
// kind, of a compression, tile type or schema not read. Reads its
// description now; its tiles when asked for.
std::shared_ptr<MapFile> openMapFile(const Services& services, const std::filesystem::path& path,
                                     const MapDrawing& drawing, std::string& why);

}  // namespace platform
