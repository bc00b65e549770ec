#pragma once

#include "platform/RunLoop.h"
#include "platform/Services.h"
#include "platform/TileSource.h"
#include "ui/logic/MercatorCamera.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QPainter;

// The tiles under one map view: fetches those the camera shows, keeps them
// decoded, and draws what it has. Main run loop only.
//
// The view's tiles are asked for first, and once they are in one ring
// around them; the latest few hundred are kept. A tile still on its way (or
// that came as nothing) is stood in for by the nearest ancestor it holds,
// scaled up, else by the tile of its source's stand-in (TileSource::standIn,
// the offline map beside a server: asked for once and kept apart, a few
// dozen, scaled up above the stand-in's zooms, never counted as arrived),
// else by the backdrop; nothing waits.
//
// The camera shown is the one asked for, except while no source serves the
// asked view (every tile of it has come back a stand-in): then it is zoomed
// out to the deepest zoom at which the offline map still shows detail, and
// zooms back in once a tile of a source's own arrives for the asked view.
// Tiles merely on their way, and what is drawn meanwhile, change nothing.
// Stand-ins are asked for again when their source said asking again may
// help (their retryAfter), or on retryStandIns() (the network switched on).
class MapTiles {
public:
    static constexpr std::size_t kCachedTiles = 160;
    // Beyond those of the latest draw.
    static constexpr std::size_t kCachedPlaceholders = 32;

    // `services` outlive the tiles. On the main loop, `repaint` runs when a
    // tile has arrived and `shownChanged` when the camera shown has changed
    // though the one asked for has not.
    MapTiles(const platform::Services& services, platform::MapViewKind view, std::function<void()> repaint,
             std::function<void()> shownChanged);
    ~MapTiles();
    MapTiles(const MapTiles&) = delete;
    MapTiles& operator=(const MapTiles&) = delete;

    // A new look drops the tiles of the old and takes a new source.
    void setLook(platform::MapLook look);
    platform::MapLook look() const { return look_; }
    std::string attribution() const;

    void setCamera(const MercatorCamera& asked);
    const MercatorCamera& asked() const { return asked_; }
    const MercatorCamera& shown() const { return shown_; }
    bool isZoomedOut() const { return shown_.zoom() < asked_.zoom(); }

    // Draws the shown camera's view in points and asks for the tiles it lacks.
    void draw(QPainter& painter, QColor backdrop);

    // Asks the sources again, now, for every tile a stand-in is showing for.
    void retryStandIns();

    // The zoom of the tiles drawn for a camera's zoom.
    int tileZoom(double zoom) const;
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Answer;
    struct Wants;
    struct Entry {
        platform::TileKey key;
        QImage image;          // null: the source had none
        bool standIn = false;  // the offline map's, for want of the source's own
        std::optional<platform::RunLoop::TimePoint> retryAt;
        std::uint64_t used = 0;
    };
    using Cache = std::unordered_map<std::uint64_t, Entry>;
    // Requests on their way, by tile; a stop drops one at its source.
    using Requests = std::unordered_map<std::uint64_t, std::stop_source>;
    static std::uint64_t id(platform::TileKey key);
    std::vector<platform::TileKey> viewTiles(const MercatorCamera& camera, int ring) const;
    // Draws the view's tiles; true when the source has answered for each.
    bool drawView(QPainter& painter, Wants& wants);
    Entry* want(Wants& wants, platform::TileKey key);
    const QImage* placeholder(Wants& wants, platform::TileKey key, QRectF& part);
    // Publishes what the draw wants and asks for what it lacks.
    void askMissing(Wants& wants);
    void ask(platform::TileKey key);
    bool isDue(const Entry& entry) const;
    void request(platform::TileSource& source, platform::TileKey key, bool placeholder);
    // Stops every request and every answer on its way to the main loop.
    void stopAll();
    void arrived(platform::TileKey key, Answer answer);
    void placeholderArrived(platform::TileKey key, QImage image);
    bool updateShown();
    void retryDue();
    void scheduleRetry();
    Entry* stored(Cache& cache, platform::TileKey key);
    // Of `key` and its ancestors, the deepest at zoom `from` or above whose
    // image `cache` holds, and the part of that image over `key`.
    const QImage* nearest(Cache& cache, platform::TileKey key, int from, QRectF& part);
    static void dropLeastUsed(Cache& cache, std::size_t bound);

    const platform::Services& services_;
    platform::MapViewKind view_;
    std::function<void()> repaint_;
    std::function<void()> shownChanged_;
    platform::MapLook look_ = platform::MapLook::Standard;
    std::shared_ptr<platform::TileSource> source_;
    std::shared_ptr<platform::TileSource> standIn_;
    // Asked as the map or its look goes; answers are dropped from then on.
    std::stop_source life_;
    Cache cache_;
    Requests pending_;
    std::unordered_set<std::uint64_t> wanted_;  // by the latest draw
    Cache placeholders_;
    Requests placeholdersPending_;
    std::uint64_t clock_ = 0;

    MercatorCamera asked_;
    MercatorCamera shown_;
    std::vector<platform::TileKey> askedTiles_;
    bool unserved_ = false;
    std::optional<platform::RunLoop::TimerId> retryTimer_;
};
