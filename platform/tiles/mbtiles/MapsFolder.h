#pragma once

#include "platform/Services.h"
#include "platform/tiles/mbtiles/MbtilesInfo.h"
#include "platform/tiles/mbtiles/MbtilesTileSource.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The user's own map files: the MBTiles files of PNG or JPEG tiles in one
// folder, found once, when made, and shared by every map. The folder is
// made when it is missing. Each file that is not one of them (vector
// tiles, not SQLite, no tiles table) is named once in the log with why;
// of the files named *.mbtiles, the first kMaxFiles by name are looked at.
class MapsFolder {
public:
    static constexpr std::size_t kMaxFiles = 64;

    struct File {
        std::filesystem::path path;
        MbtilesInfo info;
        std::shared_ptr<MbtilesTileSource> tiles;
    };

    // `services` outlive the folder and every source made from it.
    MapsFolder(const Services& services, const std::filesystem::path& folder);

    // The files by how deep their zooms go, deepest first (the most
    // detailed map of a place shows), and by name among equals.
    const std::vector<std::shared_ptr<File>>& files() const { return files_; }

private:
    std::vector<std::shared_ptr<File>> files_;
};

}  // namespace platform
