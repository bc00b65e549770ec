/*
 * Asks the first source and, on an answer other than Ready, sends the same key and stop token to
 * the second, whose answer goes out whatever its status.
 */
#include "platform/FallbackTileSource.h"

namespace platform {

FallbackTileSource::FallbackTileSource(std::shared_ptr<TileSource> first, std::shared_ptr<TileSource> standIn)
    : first_(std::move(first)), standIn_(std::move(standIn))
{
}

void FallbackTileSource::request(TileKey key, std::stop_token stop, Done done)
{
    // Captures the shared pointer, not `this`, so an answer can outlive this object.
    first_->request(key, stop, [standIn = standIn_, key, stop, done](Tile tile) {
        if (tile.status == Tile::Status::Ready) {
            done(std::move(tile));
            return;
        }
        standIn->request(key, stop, [retryAfter = tile.retryAfter, done](Tile standing) {
            standing.standIn = true;
            standing.retryAfter = retryAfter;
            done(std::move(standing));
        });
    });
}

}  // namespace platform
