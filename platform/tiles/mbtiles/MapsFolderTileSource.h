#pragma once

#include "platform/TileSource.h"
#include "platform/tiles/mbtiles/MapsFolder.h"

#include <memory>

namespace platform {

// The user's map files over another source, in one look. A tile within a
// file's bounds and zooms (for vector tiles, down to the zoom they are
// drawn to) comes from the first such file (in the folder's order) that
// gives it for the look; a tile no file covers or gives, or a zoom past
// theirs, comes from `next`. A stored tile that is not a whole PNG or JPEG
// image or vector tile is never shown: the next file or `next` stands in
// (the file logs the first). In the hybrid look, a vector file's tile is
// its roads laid over `next`'s imagery. Zooms go as deep as the deepest of
// the files' and `next`'s; the credit names `next`'s source and the files'
// of the look.
class MapsFolderTileSource final : public TileSource {
public:
    MapsFolderTileSource(std::shared_ptr<const MapsFolder> folder, std::shared_ptr<TileSource> next, MapLook look);

    void request(TileKey key, std::stop_token stop, Done done) override;
    int maxZoom() const override;
    std::string attribution() const override;
    // `next`'s: the files are read as quickly as a stand-in would be, and so
    // is a `next` without one (the offline map).
    std::shared_ptr<TileSource> standIn() const override { return next_->standIn(); }
    int detailZoom() const override { return next_->detailZoom(); }

private:
    // The folder's files that give tiles for the look, in its order: the
    // tiles, and whether they are laid over `next`'s.
    struct Used {
        std::shared_ptr<const MapsFolder::File> file;
        std::shared_ptr<TileSource> tiles;
        bool overlay = false;
    };
    std::vector<Used> files_;
    std::shared_ptr<const MapsFolder> folder_;
    std::shared_ptr<TileSource> next_;
};

}  // namespace platform
