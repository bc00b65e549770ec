#pragma once

#include "platform/Services.h"
#include "platform/TileSource.h"
#include "platform/UserAgent.h"
#include "platform/tiles/xyz/TileCache.h"
#include "platform/tiles/xyz/TileHosts.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform {

// A raster tile server of the XYZ scheme.
struct XyzServer {
    std::string urlTemplate;  // http(s), with {z}, {x}, {y} and optionally {key}
    std::string attribution;
    int maxZoom = 19;
    // Fills {key}. A secret: it is in no log line and no error text.
    std::string apiKey;
    std::string userAgent = kUserAgent;
};

// Tiles of one server, fetched on the services' work queue at most
// TileHosts::kPerHost at a time per host, each within its deadline, and
// answered decoded (`pixels`). Kept in the cache as served, as long as the
// server's caching headers allow, so that a tile seen once is there
// offline; a stale tile is asked again with its ETag, and served as it is
// while the server cannot be reached. A server that fails is left alone
// for TileHosts' back-off, its tiles Failed with `retryAfter` meanwhile;
// one that has no tile answers Missing. A body that is not an image is
// never kept. Each kind of trouble is logged once per host; the network
// switched off is no trouble of the server's and is not logged.
class XyzTileSource final : public TileSource {
public:
    static constexpr std::size_t kMaxTileBytes = 2 * 1024 * 1024;
    // For connecting and the whole transfer together.
    static constexpr std::chrono::milliseconds kDeadline = std::chrono::seconds(5);

    // `services` outlive the source; `cache` may be null (nothing kept).
    XyzTileSource(const Services& services, XyzServer server, std::shared_ptr<TileHosts> hosts,
                  std::shared_ptr<TileCache> cache, std::chrono::milliseconds deadline = kDeadline);

    void request(TileKey key, std::stop_token stop, Done done) override;
    int maxZoom() const override;
    std::string attribution() const override;

    // The template with the tile's numbers and the key (percent-encoded)
    // filled in.
    static std::string urlFor(const std::string& urlTemplate, TileKey key, const std::string& apiKey = {});

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
