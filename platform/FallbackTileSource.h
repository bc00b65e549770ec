#pragma once

#include "platform/TileSource.h"

#include <memory>

namespace platform {

// A source with a stand-in: a tile the first has not (missing, failed, or a
// zoom past its last) comes from the second, so the map never shows a hole
// where the offline map could draw. What the second gives is marked as a
// stand-in and carries the first's `retryAfter`, so that the map can ask
// again when the first may have it. Attribution and zooms are the first's;
// the second also stands in while the first's tiles load.
class FallbackTileSource final : public TileSource {
public:
    FallbackTileSource(std::shared_ptr<TileSource> first, std::shared_ptr<TileSource> standIn);

    void request(TileKey key, std::stop_token stop, Done done) override;
    int maxZoom() const override { return first_->maxZoom(); }
    std::string attribution() const override { return first_->attribution(); }
    std::shared_ptr<TileSource> standIn() const override { return standIn_; }
    int detailZoom() const override { return standIn_->detailZoom(); }

private:
    std::shared_ptr<TileSource> first_;
    std::shared_ptr<TileSource> standIn_;
};

}  // namespace platform
