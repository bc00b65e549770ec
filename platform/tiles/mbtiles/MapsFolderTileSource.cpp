#include "platform/tiles/mbtiles/MapsFolderTileSource.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

// One request on its way through the files that cover its tile, then `next`.
struct Attempt {
    std::vector<std::shared_ptr<TileSource>> files;
    TileKey key;
    std::stop_token stop;
    TileSource::Done done;
    std::shared_ptr<TileSource> next;
};

void tryFile(std::shared_ptr<const Attempt> attempt, std::size_t index)
{
    if (index == attempt->files.size()) {
        attempt->next->request(attempt->key, attempt->stop, attempt->done);
        return;
    }
    attempt->files[index]->request(attempt->key, attempt->stop, [attempt, index](Tile tile) {
        if (tile.status == Tile::Status::Ready)
            attempt->done(std::move(tile));
        else
            tryFile(attempt, index + 1);
    });
}

}  // namespace

MapsFolderTileSource::MapsFolderTileSource(std::shared_ptr<const MapsFolder> folder, std::shared_ptr<TileSource> next,
                                           MapLook look)
    : folder_(std::move(folder)), next_(std::move(next)), look_(look)
{
    std::copy_if(folder_->files().begin(), folder_->files().end(), std::back_inserter(files_),
                 [look](const auto& file) { return file->tiles(look) != nullptr; });
}

void MapsFolderTileSource::request(TileKey key, std::stop_token stop, Done done)
{
    auto attempt = std::make_shared<Attempt>();
    const GeoBounds area = GeoBounds::of(key);
    for (const auto& file : files_) {
        if (key.z >= file->info.minZoom && key.z <= file->deepestZoom && file->info.bounds.overlaps(area))
            attempt->files.push_back(file->tiles(look_));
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
    for (const auto& file : files_)
        deepest = std::max(deepest, file->deepestZoom);
    return deepest;
}

std::string MapsFolderTileSource::attribution() const
{
    std::string credits = next_->attribution();
    for (const auto& file : files_) {
        const std::string& credit = file->info.attribution;
        if (!credit.empty() && credits.find(credit) == std::string::npos)
            credits += (credits.empty() ? "" : " \u00b7 ") + credit;
    }
    return credits;
}

}  // namespace platform
