/*
 * Turns a tile request into a job on the work queue, which draws the tile from the basemap file
 * and hands its pixels to the callback. The job holds its own copies of path, look and size, so it
 * never reads the source after it is posted. The data is looked up inside the job, which keeps
 * that work off the caller's thread.
 */
#include "platform/tiles/basemap/BasemapTileSource.h"

#include "platform/Log.h"
#include "platform/tiles/basemap/BasemapRenderer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace platform {

namespace {

// The first use of each file that cannot be read says so, once.
std::shared_ptr<const BasemapData> dataOf(const std::filesystem::path& file)
{
    auto data = BasemapData::shared(file);
    if (!data) {
        // Jobs on different threads share this set, hence the lock; insert reports true for a
        // path's first entry alone.
        static std::mutex mutex;
        static std::set<std::filesystem::path> told;
        std::lock_guard lock(mutex);
        if (told.insert(file).second)
            log("basemap: " + file.string() + " is missing or not a basemap file; the map shows the sea only");
    }
    return data;
}

}  // namespace

BasemapTileSource::BasemapTileSource(const Services& services, std::filesystem::path file, MapLook look, int pixels)
    : services_(services), file_(std::move(file)), look_(look), pixels_(std::clamp(pixels, 64, 1024))
{
}

void BasemapTileSource::request(TileKey key, std::stop_token stop, Done done)
{
    services_.work().post(
        [file = file_, look = look_, pixels = pixels_, key, stop = std::move(stop), done = std::move(done)] {
            // A stopped request ends without a call to `done`, here or after drawing.
            if (stop.stop_requested())
                return;
            const auto data = dataOf(file);
            const QImage image = BasemapRenderer::render(data.get(), key, look, pixels);
            Tile tile;
            tile.status = Tile::Status::Ready;
            tile.standIn = true;
            tile.size = image.width();
            tile.pixels.resize(static_cast<std::size_t>(image.width()) * image.height());
            // Rows are copied singly because the image sets its own stride; at 256 pixels each
            // gives 1024 bytes.
            for (int row = 0; row < image.height(); ++row)
                std::memcpy(tile.pixels.data() + static_cast<std::size_t>(row) * image.width(),
                            image.constScanLine(row), static_cast<std::size_t>(image.width()) * 4);
            if (!stop.stop_requested())
                done(std::move(tile));
        });
}

std::string BasemapTileSource::attribution() const { return "Natural Earth \u00b7 GeoNames"; }

}  // namespace platform
