#pragma once

#include "platform/TileSource.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>

namespace testsupport {

// Requests one tile and waits for the answer on the test's thread; none
// within the time (a request that was dropped) is no tile.
inline std::optional<platform::Tile> requestTile(platform::TileSource& source, platform::TileKey key,
                                                 std::chrono::seconds wait = std::chrono::seconds(10))
{
    auto answer = std::make_shared<std::promise<platform::Tile>>();
    auto future = answer->get_future();
    source.request(key, {}, [answer](platform::Tile tile) { answer->set_value(std::move(tile)); });
    if (future.wait_for(wait) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

}  // namespace testsupport
