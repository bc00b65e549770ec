#pragma once

#include "platform/Services.h"
#include "platform/TileSource.h"
#include "platform/tiles/xyz/TileCache.h"
#include "platform/tiles/xyz/TileHosts.h"

#include <memory>
#include <string>

namespace platform {

// A raster tile server of the XYZ scheme.
struct XyzServer {
    static constexpr const char* kDefaultUserAgent = "fieldcompass/1.0 (Linux outdoor utility)";

    std::string urlTemplate;  // http(s), with {z}, {x} and {y}
    std::string attribution;
    int maxZoom = 19;
    std::string userAgent = kDefaultUserAgent;
};

// Tiles of one server, fetched on the services' work queue at most
// TileHosts::kPerHost at a time per host, and kept in the cache so that a
// tile seen once is there offline. A stale tile is served when the server
// cannot be reached; a server that fails says why once in the log.
class XyzTileSource final : public TileSource {
public:
    static constexpr std::size_t kMaxTileBytes = 2 * 1024 * 1024;

    // `services` outlive the source; `cache` may be null (nothing kept).
    XyzTileSource(const Services& services, XyzServer server, std::shared_ptr<TileHosts> hosts,
                  std::shared_ptr<TileCache> cache);

    void request(TileKey key, std::function<bool()> cancelled, Done done) override;
    int maxZoom() const override;
    std::string attribution() const override;

    // The template with the key filled in.
    static std::string urlFor(const std::string& urlTemplate, TileKey key);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
