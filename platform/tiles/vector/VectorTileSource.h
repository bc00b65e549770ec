#pragma once

#include "platform/Services.h"
#include "platform/TileSource.h"
#include "platform/tiles/vector/StoredTiles.h"
#include "platform/tiles/vector/VectorTileRenderer.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// A vector map file drawn in one look on the services' work queue. A key is
// drawn from the file's tile of that key, or for a key past the file's
// deepest zoom from its ancestor at that zoom (overzoom, lines drawn at the
// key's own widths), inflated where stored compressed, decoded and drawn,
// its labels with it. Missing before the file's first zoom, where the file
// holds no tile, and in the satellite look; Failed where the tile cannot be
// read or decoded, and the first such tile is logged. The ground under the
// map (VectorTileRenderer's) is the offline map's, read from its
// file at the first tile drawn, on the work queue.
class VectorTileSource final : public TileSource {
public:
    static constexpr int kMaxZoom = 20;

    struct File {
        std::string name;  // for the log
        std::shared_ptr<const StoredTiles> tiles;
        VectorSchema schema = VectorSchema::OpenMapTiles;
        int minZoom = 0;
        int maxZoom = 14;
        std::string attribution;
    };

    // `services` outlive the source; tiles are `pixels` across; `basemap`
    // is the offline map's file.
    VectorTileSource(const Services& services, File file, std::filesystem::path basemap, MapLook look, int pixels);

    void request(TileKey key, std::stop_token stop, Done done) override;
    int maxZoom() const override { return kMaxZoom; }
    std::string attribution() const override { return state_->file.attribution; }

private:
    struct State {
        State(File file, std::filesystem::path basemap, MapLook look, int pixels)
            : file(std::move(file)), basemap(std::move(basemap)), look(look), pixels(pixels)
        {
        }

        File file;
        std::filesystem::path basemap;
        MapLook look;
        int pixels;
        std::atomic<bool> toldBroken{false};

        Tile drawn(TileKey key);
    };

    const Services& services_;
    std::shared_ptr<State> state_;
};

}  // namespace platform
