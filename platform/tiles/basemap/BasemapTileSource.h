#pragma once

#include "platform/Services.h"
#include "platform/TileSource.h"

#include <filesystem>

namespace platform {

// The offline map, the default source: tiles of the shipped basemap file
// drawn on the services' work queue in one look. A file that cannot be read
// gives sea-only tiles, said once in the log. Its tiles are stand-ins: they
// hold no street detail, whichever source they stand in for.
class BasemapTileSource final : public TileSource {
public:
    static constexpr int kMaxZoom = 14;
    // The deepest zoom whose view still shows detail: the last with town
    // names of its own (a view near a town holds some 25, one zoom deeper 7).
    static constexpr int kDetailZoom = 9;

    // `services` outlive the source; tiles are `pixels` across (256 per
    // 256 points times the screen's pixels per point).
    BasemapTileSource(const Services& services, std::filesystem::path file, MapLook look, int pixels = 256);

    void request(TileKey key, std::stop_token stop, Done done) override;
    int maxZoom() const override { return kMaxZoom; }
    int detailZoom() const override { return kDetailZoom; }
    std::string attribution() const override;

private:
    const Services& services_;
    std::filesystem::path file_;
    MapLook look_;
    int pixels_;
};

}  // namespace platform
