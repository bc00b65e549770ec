#pragma once

#include "platform/Services.h"
#include "platform/tiles/mbtiles/MapFile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The user's own map files in one folder: MBTiles files of PNG or JPEG
// tiles or of vector tiles, and PMTiles archives of either (MapFile.h),
// found once, when made, and shared by every map. The folder is made when
// it is missing. Each file that is not one of them (not SQLite, no tiles
// table, vector tiles of another schema, a compression not read) is named
// once in the log with why; of the files named *.mbtiles and *.pmtiles,
// the first kMaxFiles by name are looked at.
class MapsFolder {
public:
    static constexpr std::size_t kMaxFiles = 64;

    using File = MapFile;

    // `services` outlive the folder and every source made from it.
    MapsFolder(const Services& services, const std::filesystem::path& folder, const MapDrawing& drawing);

    // The files by how deep their own zooms go, deepest first (the most
    // detailed map of a place shows), and by name among equals.
    const std::vector<std::shared_ptr<File>>& files() const { return files_; }

private:
    std::vector<std::shared_ptr<File>> files_;
};

}  // namespace platform
