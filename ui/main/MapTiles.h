#pragma once

#include "platform/Services.h"
#include "platform/TileSource.h"
#include "ui/logic/MercatorCamera.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class QPainter;

// The tiles under one map view: asks its source for the tiles the camera
// shows, keeps the latest few hundred decoded, and draws what it has. A
// tile still on its way is stood in for by the nearest ancestor it holds,
// scaled up, else by the backdrop; nothing waits. Main run loop only.
class MapTiles {
public:
    static constexpr std::size_t kCachedTiles = 160;

    // `services` outlive the tiles; `repaint` runs on the main loop when a
    // tile has arrived.
    MapTiles(const platform::Services& services, platform::MapViewKind view, std::function<void()> repaint);
    ~MapTiles();
    MapTiles(const MapTiles&) = delete;
    MapTiles& operator=(const MapTiles&) = delete;

    // A new look drops the tiles of the old and takes a new source.
    void setLook(platform::MapLook look);
    platform::MapLook look() const { return look_; }
    std::string attribution() const;

    // Draws the camera's view in points and asks for the tiles it lacks.
    void draw(QPainter& painter, const MercatorCamera& camera, QColor backdrop);

    // The zoom of the tiles drawn for a camera's zoom.
    int tileZoom(double zoom) const;
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Shared;
    struct Entry {
        QImage image;  // null: the source had none
        std::uint64_t used = 0;
    };
    static std::uint64_t id(platform::TileKey key);
    void ask(platform::TileKey key);
    void arrived(platform::TileKey key, QImage image);
    const QImage* stored(platform::TileKey key);
    // The nearest ancestor held, and the part of it that covers `key`.
    const QImage* standIn(platform::TileKey key, QRectF& part);
    void trim();

    const platform::Services& services_;
    platform::MapViewKind view_;
    std::function<void()> repaint_;
    platform::MapLook look_ = platform::MapLook::Standard;
    std::shared_ptr<platform::TileSource> source_;
    std::shared_ptr<Shared> shared_;
    std::unordered_map<std::uint64_t, Entry> cache_;
    std::unordered_map<std::uint64_t, platform::TileKey> pending_;
    std::uint64_t clock_ = 0;
};
