#pragma once

#include "platform/Services.h"
#include "platform/TileSource.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// Raster tiles of an MBTiles file (SQLite; rows counted from the south, as
// TMS has them), opened read-only on the services' work queue at the first
// request, and handed on decoded (`pixels`). Its attribution and last zoom
// come from the file's metadata once read. A file that is not one says why
// once in the log and gives no tiles; a stored tile that is not a whole PNG
// or JPEG image is Failed, and the first one is logged.
class MbtilesTileSource final : public TileSource {
public:
    // `services` outlive the source; `attribution` is shown until the
    // file's own is read (and when it has none).
    MbtilesTileSource(const Services& services, std::filesystem::path file, std::string attribution);
    ~MbtilesTileSource() override;

    void request(TileKey key, std::stop_token stop, Done done) override;
    int maxZoom() const override;
    std::string attribution() const override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
