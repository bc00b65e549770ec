#pragma once

#include "platform/MapLabel.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

// A square of the Web Mercator world in the XYZ scheme: zoom z splits the
// world into 2^z by 2^z tiles, x from the west, y from the north.
struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const TileKey&, const TileKey&) = default;
    bool isValid() const { return z >= 0 && z <= 30 && x >= 0 && y >= 0 && x < (1 << z) && y < (1 << z); }
    TileKey parent() const { return {z - 1, x / 2, y / 2}; }
};

// What a tile source answers for one tile: drawn pixels (a rendered map) or
// the encoded image as stored or served (PNG, JPEG), left to the map to decode.
struct Tile {
    enum class Status {
        Ready,    // one of `pixels` and `encoded` holds the tile
        Missing,  // the source has no such tile (none stored, beyond its zooms)
        Failed,   // the source could not give it; `error` says why
    };
    Status status = Status::Missing;
    int size = 0;                       // pixels per side of `pixels`
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB, rows from the north
    std::string encoded;
    // Names the map places above its tiles (drawn tiles only).
    std::vector<MapLabel> labels;
    std::string error;
    // The tile is the offline map's, standing in for a source that could
    // not give it (offline, failing, not covering the place).
    bool standIn = false;
    // A failure that may pass (a timeout, a server error): worth asking
    // again after this long. Zero: the answer stands.
    std::chrono::milliseconds retryAfter{0};
};

// The look a map type asks for; each source draws or picks its tiles for it.
enum class MapLook { Standard, Satellite, Hybrid, Terrain };

// Which of the main screen's two map views asks.
enum class MapViewKind { Platform, Google };

// Map tiles from one place (the offline basemap, a tile server, a file).
// Sources do their work off the calling thread and may be shared by
// several maps; every method may be called from any thread.
class TileSource {
public:
    // Called once per request, on a worker thread, unless the request's
    // stop was asked first.
    using Done = std::function<void(Tile)>;

    virtual ~TileSource() = default;

    // Starts getting the tile. A stop asked before or while the work runs
    // drops the request (a tile nobody wants any more) and ends its download.
    virtual void request(TileKey key, std::stop_token stop, Done done) = 0;

    // Zooms with tiles of their own; above, a map scales up the last.
    virtual int maxZoom() const = 0;
    // The credit the map shows in a corner while the source is in use.
    virtual std::string attribution() const = 0;

    // The source whose tiles stand in for this one's while they load: quick
    // and offline. None: this source is its own.
    virtual std::shared_ptr<TileSource> standIn() const { return nullptr; }

    // The deepest zoom at which the tiles this source marks `standIn` still
    // show detail: a view of nothing but those zooms out to it. By default
    // the source's own deepest.
    virtual int detailZoom() const { return maxZoom(); }
};

// Makes the source of one map view for one look; never null.
using TileSourceFactory = std::function<std::shared_ptr<TileSource>(MapViewKind, MapLook)>;

}  // namespace platform
