#pragma once

#include "platform/TileSource.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// A tile source answering on the caller's thread: at once with a tile of
// one colour per look (red: standard, green: satellite, blue: hybrid, grey:
// terrain) unless held, then when the test says; while `failing`, with a
// failure worth asking again after `retryAfter`. Its tiles are `side`
// pixels square and offer the names `labelsOf` gives for them, its zooms go
// to `deepest`, a view of its stand-ins zooms out to `detail`, and its
// credit is `credit`.
class FakeTileSource : public platform::TileSource {
public:
    struct Request {
        platform::TileKey key;
        std::stop_token stop;
        Done done;
    };

    FakeTileSource(platform::MapViewKind view, platform::MapLook look) : view(view), look(look) {}

    static std::uint32_t colourOf(platform::MapLook look)
    {
        switch (look) {
        case platform::MapLook::Satellite:
            return 0xff00ff00;
        case platform::MapLook::Hybrid:
            return 0xff0000ff;
        case platform::MapLook::Terrain:
            return 0xff808080;
        case platform::MapLook::Standard:
            break;
        }
        return 0xffff0000;
    }

    platform::Tile tile(platform::TileKey key) const
    {
        platform::Tile t;
        if (failing) {
            t.status = platform::Tile::Status::Failed;
            t.error = "fake failure";
            t.retryAfter = retryAfter;
            return t;
        }
        t.status = platform::Tile::Status::Ready;
        t.size = side;
        t.pixels.assign(static_cast<std::size_t>(side) * side, colourOf(look));
        if (labelsOf)
            t.labels = labelsOf(key);
        return t;
    }

    void request(platform::TileKey key, std::stop_token stop, Done done) override
    {
        {
            std::lock_guard lock(mutex);
            requested.push_back(key);
            if (held) {
                waiting.push_back({key, std::move(stop), std::move(done)});
                return;
            }
        }
        done(tile(key));
    }

    // Answers the held requests that are still wanted; returns how many.
    int answerHeld()
    {
        std::vector<Request> due;
        {
            std::lock_guard lock(mutex);
            due.swap(waiting);
        }
        int answered = 0;
        for (auto& r : due) {
            if (!r.stop.stop_requested()) {
                r.done(tile(r.key));
                ++answered;
            }
        }
        return answered;
    }

    int maxZoom() const override { return deepest; }
    int detailZoom() const override { return detail; }
    std::string attribution() const override { return credit; }

    const platform::MapViewKind view;
    const platform::MapLook look;
    int side = 8;
    int deepest = 16;
    int detail = 9;
    bool held = false;
    bool failing = false;
    std::chrono::milliseconds retryAfter{0};
    std::function<std::vector<platform::MapLabel>(platform::TileKey)> labelsOf;
    std::string credit = "Fake tiles";
    std::mutex mutex;
    std::vector<platform::TileKey> requested;
    std::vector<Request> waiting;
};

}  // namespace testsupport
