#pragma once

#include "platform/RunLoop.h"
#include "platform/Services.h"
#include "platform/TileSource.h"
#include "ui/logic/MercatorCamera.h"
#include "ui/main/MapLabelLayer.h"

#include <QCache>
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
// decoded with the names they offer, and draws what it has: the pictures,
// then the names of the tiles shown and of those held just beyond the view
// in one layer above them all (MapLabelLayer), so that a pan only copies.
// Main run loop only.
//
// The view's tiles are asked for first, and once they are in one ring
// around them. Those of the latest draw are kept, and of the others the most
// recently drawn within a budget of bytes. A tile still on its way (or
// that came as nothing) is stood in for by the nearest ancestor it holds,
// scaled up, with those of its names anchored over the tile where they
// were and in the size of their own zoom; else by the tile of its source's
// stand-in (TileSource::standIn, the offline map beside a server: asked for
// once and kept apart, a few dozen, scaled up above the stand-in's zooms,
// never counted as arrived), else by the backdrop; nothing waits.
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
    // What a tile costs in the caches: its pixels' bytes, and at least a
    // 256-pixel tile's, so that none (nor the mark of a tile there is none
    // of) is nearly free; and the bytes of its names.
    static constexpr qsizetype kTileBytes = 256 * 256 * 4;
    // Kept beyond the tiles and stand-ins of the latest draw.
    static constexpr qsizetype kKeptTileBytes = 160 * kTileBytes;
    static constexpr qsizetype kKeptStandInBytes = 32 * kTileBytes;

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
    // The names the latest draw showed.
    const std::vector<MapLabelLayer::Shown>& shownLabels() const { return labels_.shown(); }

    // Asks the sources again, now, for every tile a stand-in is showing for.
    void retryStandIns();

    // The zoom of the tiles drawn for a camera's zoom.
    int tileZoom(double zoom) const;
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Answer;
    struct Wants;
    struct Grid;
    // A tile as held; a null image: the source had none.
    struct Held {
        QImage image;
        std::vector<platform::MapLabel> labels;
        std::uint64_t serial = 0;  // one per answer held, which keys its names' layouts
    };
    // Tiles by id, most recently drawn first.
    using Cache = QCache<std::uint64_t, Held>;
    using Labels = std::vector<MapLabelLayer::TileLabels>;
    // What a tile's answer said beyond its picture.
    struct Note {
        platform::TileKey key;
        bool standIn = false;  // the offline map's, for want of the source's own
        std::optional<platform::RunLoop::TimePoint> retryAt;
    };
    // Requests on their way, by tile; a stop drops one at its source.
    using Requests = std::unordered_map<std::uint64_t, std::stop_source>;
    static std::uint64_t id(platform::TileKey key);
    static qsizetype costOf(const Held& held);
    std::vector<platform::TileKey> viewTiles(const MercatorCamera& camera, int ring) const;
    // Draws the view's tiles and adds their names to `labels`; true when
    // the source has answered for each.
    bool drawView(QPainter& painter, const Grid& grid, Wants& wants, Labels& labels);
    // Adds the names of the tiles held in the ring round the view's.
    void addRingLabels(const Grid& grid, Labels& labels);
    // Adds the names of `tile`, whose `part` is drawn into `target`.
    static void addLabels(Labels& labels, const Held& tile, const QRectF& target, const QRectF& part);
    const Held* want(Wants& wants, platform::TileKey key);
    const Held* placeholder(Wants& wants, platform::TileKey key, QRectF& part);
    // Publishes what the draw wants and asks for what it lacks.
    void askMissing(Wants& wants);
    void ask(platform::TileKey key);
    bool isStandIn(std::uint64_t tile) const;
    bool isDue(std::uint64_t tile) const;
    void request(platform::TileSource& source, platform::TileKey key, bool placeholder);
    // Stops every request and every answer on its way to the main loop.
    void stopAll();
    void arrived(platform::TileKey key, Answer answer);
    void placeholderArrived(platform::TileKey key, Answer answer);
    void hold(Cache& cache, std::uint64_t tile, Held held);
    bool updateShown();
    void retryDue();
    void scheduleRetry();
    // Of `key` and its ancestors, the deepest at zoom `from` or above whose
    // image `cache` holds, and the part of that image over `key`.
    static const Held* nearest(Cache& cache, platform::TileKey key, int from, QRectF& part);
    // Keeps `spare` bytes of `cache` beyond the `shown` tiles it holds.
    static void keep(Cache& cache, const std::unordered_set<std::uint64_t>& shown, qsizetype spare);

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
    // Of the tiles in cache_, those whose answer said more than its picture.
    std::unordered_map<std::uint64_t, Note> notes_;
    Requests pending_;
    std::unordered_set<std::uint64_t> wanted_;  // by the latest draw
    Cache placeholders_;
    Requests placeholdersPending_;

    MercatorCamera asked_;
    MercatorCamera shown_;
    std::vector<platform::TileKey> askedTiles_;
    bool unserved_ = false;
    std::optional<platform::RunLoop::TimerId> retryTimer_;
    std::uint64_t serials_ = 0;
    MapLabelLayer labels_;
};
