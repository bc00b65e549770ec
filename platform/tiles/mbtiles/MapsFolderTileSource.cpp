/*
 * Answers a tile request from a list of map files tried one after another, and falls back on
 * another source when none gives a tile. The constructor picks the files usable for the look;
 * request() narrows them to those covering the tile, and tryFile() walks that shorter list, each
 * reply deciding whether to go on. Nothing here changes files_ after construction, so requests
 * read it without a lock.
 */
#include "platform/tiles/mbtiles/MapsFolderTileSource.h"

#include "platform/tiles/mbtiles/TileOverlay.h"

#include <algorithm>

namespace platform {

namespace {

// One request on its way through the files that cover its tile, then `next`.
struct Attempt {
    // Each file's tiles, and whether they are laid over `next`'s.
    std::vector<std::pair<std::shared_ptr<TileSource>, bool>> files;
    TileKey key;
    std::stop_token stop;
    TileSource::Done done;
    std::shared_ptr<TileSource> next;
};

// Calls itself from the reply, so files are asked one at a time; the callbacks keep the shared
// attempt alive and only `index` moves on.
void tryFile(std::shared_ptr<const Attempt> attempt, std::size_t index)
{
    if (index == attempt->files.size()) {
        attempt->next->request(attempt->key, attempt->stop, attempt->done);
        return;
    }
    const bool overlay = attempt->files[index].second;
    attempt->files[index].first->request(attempt->key, attempt->stop, [attempt, index, overlay](Tile tile) {
        if (tile.status != Tile::Status::Ready) {
            tryFile(attempt, index + 1);
        } else if (overlay) {
            // The imagery is asked for once the roads are there, and laidOver() takes its reply
            // whatever the status, so failed imagery still leaves the roads.
            attempt->next->request(attempt->key, attempt->stop, [attempt, tile = std::move(tile)](Tile under) mutable {
                attempt->done(laidOver(std::move(tile), under));
            });
        } else {
            attempt->done(std::move(tile));
        }
    });
}

}  // namespace

MapsFolderTileSource::MapsFolderTileSource(std::shared_ptr<const MapsFolder> folder, std::shared_ptr<TileSource> next,
                                           MapLook look)
    : folder_(std::move(folder)), next_(std::move(next))
{
    for (const auto& file : folder_->files()) {
        if (auto tiles = file->tiles(look))
            files_.push_back({file, std::move(tiles), false});
        else if (look == MapLook::Hybrid && file->hybridOverlay)
            files_.push_back({file, file->hybridOverlay, true});
    }
}

void MapsFolderTileSource::request(TileKey key, std::stop_token stop, Done done)
{
    auto attempt = std::make_shared<Attempt>();
    const GeoBounds area = GeoBounds::of(key);
    for (const auto& [file, tiles, overlay] : files_) {
        // A tile that merely touches the bounds does not count. With no file left, tryFile() goes
        // straight to `next`.
        if (key.z >= file->info.minZoom && key.z <= file->deepestZoom && file->info.bounds.overlaps(area))
            attempt->files.emplace_back(tiles, overlay);
    }
    attempt->key = key;
    attempt->stop = std::move(stop);
    attempt->done = std::move(done);
    attempt->next = next_;
    tryFile(std::move(attempt), 0);
}

int MapsFolderTileSource::maxZoom() const
{
    int deepest = next_->maxZoom();
    for (const auto& used : files_)
        deepest = std::max(deepest, used.file->deepestZoom);
    return deepest;
}

std::string MapsFolderTileSource::attribution() const
{
    std::string credits = next_->attribution();
    for (const auto& used : files_) {
        const std::string& credit = used.file->info.attribution;
        // A credit already found within the text is skipped, so files sharing one name it once.
        if (!credit.empty() && credits.find(credit) == std::string::npos)
            credits += (credits.empty() ? "" : " \u00b7 ") + credit;
    }
    return credits;
}

}  // namespace platform
