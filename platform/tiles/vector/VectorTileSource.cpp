/*
 * Draws a requested tile on the work queue: the job checks the key, climbs to a zoom the file
 * holds, unpacks that tile and has the renderer draw the key's square from it. Jobs share one
 * State, which holds the file, the look and the flag that limits the log to the first broken tile.
 */
#include "platform/tiles/vector/VectorTileSource.h"

#include "platform/Log.h"
#include "platform/tiles/vector/Inflate.h"
#include "platform/tiles/vector/MvtDecoder.h"

namespace platform {

namespace {

std::string nameOf(TileKey key)
{
    return std::to_string(key.z) + "/" + std::to_string(key.x) + "/" + std::to_string(key.y);
}

}  // namespace

VectorTileSource::VectorTileSource(const Services& services, File file, std::filesystem::path basemap, MapLook look,
                                   int pixels)
    : services_(services), state_(std::make_shared<State>(std::move(file), std::move(basemap), look, pixels))
{
}

void VectorTileSource::request(TileKey key, std::stop_token stop, Done done)
{
    // The job holds its own reference to the state, so it can outlive the source. A stop seen
    // before or after the drawing ends it without calling done.
    services_.work().post([state = state_, key, stop = std::move(stop), done = std::move(done)] {
        if (stop.stop_requested())
            return;
        Tile tile = state->drawn(key);
        if (!stop.stop_requested())
            done(std::move(tile));
    });
}

Tile VectorTileSource::State::drawn(TileKey key)
{
    if (!key.isValid() || key.z < file.minZoom || key.z > kMaxZoom || look == MapLook::Satellite)
        return {};
    TileKey source = key;
    // With maxZoom 14, a key at zoom 16 climbs two parents.
    while (source.z > file.maxZoom)
        source = source.parent();
    Tile stored = file.tiles->stored(source);
    if (stored.status != Tile::Status::Ready)
        return stored;
    std::string error;
    const auto bytes = isCompressed(stored.encoded) ? inflate(stored.encoded, MvtLimits::kMaxTileBytes, error)
                                                    : std::optional(std::move(stored.encoded));
    // A failed inflate skips the decoder, so `error` keeps the inflate's reason.
    const auto decoded = bytes ? decodeVectorTile(*bytes, error) : std::nullopt;
    if (!decoded) {
        // exchange returns the old value, so of several jobs failing at once just one logs.
        if (!toldBroken.exchange(true))
            log("maps: " + file.name + " tile " + nameOf(source) + " is broken (" + error +
                "); such tiles are not shown");
        Tile failed;
        failed.status = Tile::Status::Failed;
        failed.error = error;
        return failed;
    }
    // The offline map's data is read once per process.
    const VectorTileRenderer renderer(BasemapData::shared(basemap));
    return renderer.render(*decoded, file.schema, source, key, look, pixels);
}

}  // namespace platform
