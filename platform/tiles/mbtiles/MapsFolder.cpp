/*
 * Lists a folder's map files, opens them and keeps those that open, deepest zoom first. All of it
 * happens in the constructor: the folder is made if need be, the paths are sorted and cut to the
 * limit, and each is passed to openMapFile. A file that fails is logged and skipped, so it never
 * stops the rest.
 */
#include "platform/tiles/mbtiles/MapsFolder.h"

#include "platform/Log.h"

#include <algorithm>

namespace platform {

namespace {

// A folder holding a great many entries is not read to its end.
constexpr std::size_t kMaxEntries = 10'000;

std::vector<std::filesystem::path> mapFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // Counts entries of every kind, not just map files, so it bounds the scan itself.
    std::size_t seen = 0;
    for (; !error && entries != std::filesystem::directory_iterator() && seen < kMaxEntries;
         entries.increment(error), ++seen) {
        const auto& path = entries->path();
        if ((path.extension() == ".mbtiles" || path.extension() == ".pmtiles") && entries->is_regular_file(error))
            found.push_back(path);
    }
    // Directory order is unspecified; sorting before the cut makes the files kept predictable.
    std::sort(found.begin(), found.end());
    if (found.size() > MapsFolder::kMaxFiles) {
        log("maps: " + folder.string() + " holds " + std::to_string(found.size()) + " map files; the first " +
            std::to_string(MapsFolder::kMaxFiles) + " by name are used");
        found.resize(MapsFolder::kMaxFiles);
    }
    return found;
}

}  // namespace

MapsFolder::MapsFolder(const Services& services, const std::filesystem::path& folder, const MapDrawing& drawing)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        log("maps: " + folder.string() + " could not be made (" + error.message() + ")");
    for (const auto& path : mapFilesIn(folder)) {
        std::string why;
        auto file = openMapFile(services, path, drawing, why);
        if (!file) {
            log("maps: " + path.string() + " " + why + "; not shown");
            continue;
        }
        files_.push_back(std::move(file));
    }
    // Stability preserves the name order: a, b, c with zooms 14, 16, 14 become b, a, c.
    std::stable_sort(files_.begin(), files_.end(),
                     [](const auto& a, const auto& b) { return a->info.maxZoom > b->info.maxZoom; });
}

}  // namespace platform
