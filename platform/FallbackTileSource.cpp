#include "platform/FallbackTileSource.h"

namespace platform {

FallbackTileSource::FallbackTileSource(std::shared_ptr<TileSource> first, std::shared_ptr<TileSource> standIn)
    : first_(std::move(first)), standIn_(std::move(standIn))
{
}

void FallbackTileSource::request(TileKey key, std::function<bool()> cancelled, Done done)
{
    first_->request(key, cancelled, [standIn = standIn_, key, cancelled, done](Tile tile) {
        if (tile.status == Tile::Status::Ready) {
            done(std::move(tile));
            return;
        }
        standIn->request(key, cancelled, [retryAfter = tile.retryAfter, done](Tile standing) {
            standing.standIn = true;
            standing.retryAfter = retryAfter;
            done(std::move(standing));
        });
    });
}

}  // namespace platform
