#include "ui/main/MapTiles.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>
#include <vector>

// What the workers share with the map: whether it still exists, and which
// tiles it still wants, so that a tile scrolled away is not fetched.
struct MapTiles::Shared {
    std::mutex mutex;
    bool gone = false;
    std::unordered_set<std::uint64_t> wanted;

    bool wants(std::uint64_t tile)
    {
        std::lock_guard lock(mutex);
        return !gone && wanted.contains(tile);
    }
    bool isGone()
    {
        std::lock_guard lock(mutex);
        return gone;
    }
};

namespace {

// Off the main thread: the tile as an image; null for none or an unreadable one.
QImage decode(platform::Tile tile)
{
    if (tile.status != platform::Tile::Status::Ready)
        return {};
    if (!tile.pixels.empty()) {
        if (tile.size <= 0 || tile.pixels.size() != static_cast<std::size_t>(tile.size) * tile.size)
            return {};
        QImage image(tile.size, tile.size, QImage::Format_ARGB32_Premultiplied);
        for (int row = 0; row < tile.size; ++row)
            std::copy_n(tile.pixels.data() + static_cast<std::size_t>(row) * tile.size, tile.size,
                        reinterpret_cast<std::uint32_t*>(image.scanLine(row)));
        return image;
    }
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(tile.encoded.data()),
                                    static_cast<int>(tile.encoded.size()));
    // Tiles far larger than a tile are refused rather than held.
    if (image.width() > 1024 || image.height() > 1024)
        return {};
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

MapTiles::MapTiles(const platform::Services& services, platform::MapViewKind view, std::function<void()> repaint)
    : services_(services), view_(view), repaint_(std::move(repaint)), shared_(std::make_shared<Shared>())
{
    setLook(look_);
}

MapTiles::~MapTiles()
{
    std::lock_guard lock(shared_->mutex);
    shared_->gone = true;
}

void MapTiles::setLook(platform::MapLook look)
{
    if (source_ && look == look_)
        return;
    look_ = look;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->gone = true;
    }
    shared_ = std::make_shared<Shared>();
    cache_.clear();
    pending_.clear();
    source_ = services_.makeTileSource(view_, look);
}

std::string MapTiles::attribution() const { return source_ ? source_->attribution() : std::string(); }

int MapTiles::tileZoom(double zoom) const
{
    const int last = source_ ? std::clamp(source_->maxZoom(), 0, 22) : 0;
    return std::clamp(static_cast<int>(std::floor(zoom + 0.5)), 0, last);
}

std::uint64_t MapTiles::id(platform::TileKey key)
{
    return static_cast<std::uint64_t>(key.z) << 58 | static_cast<std::uint64_t>(key.x) << 29 |
           static_cast<std::uint64_t>(key.y);
}

void MapTiles::draw(QPainter& painter, const MercatorCamera& camera, QColor backdrop)
{
    const QSizeF size = camera.viewportSize();
    painter.fillRect(QRectF(QPointF(), size), backdrop);
    if (size.isEmpty() || !source_)
        return;
    const int z = tileZoom(camera.zoom());
    const int tiles = 1 << z;
    const double tileSize = MercatorCamera::kTileSize * std::exp2(camera.zoom() - z);
    const QPointF corner = MercatorCamera::worldPoint(camera.target()) * (tileSize * tiles) -
                           QPointF(size.width() / 2, size.height() / 2);
    const int firstX = static_cast<int>(std::floor(corner.x() / tileSize));
    const int lastX = static_cast<int>(std::floor((corner.x() + size.width()) / tileSize));
    const int firstY = std::max(0, static_cast<int>(std::floor(corner.y() / tileSize)));
    const int lastY = std::min(tiles - 1, static_cast<int>(std::floor((corner.y() + size.height()) / tileSize)));

    std::unordered_set<std::uint64_t> wanted;
    std::vector<platform::TileKey> missing;
    painter.save();
    // Antialiased, two tiles that share a pixel each cover part of it and the
    // backdrop shows through; without, each edge is rounded to one boundary.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int y = firstY; y <= lastY; ++y) {
        for (int x = firstX; x <= lastX; ++x) {
            const platform::TileKey key{z, ((x % tiles) + tiles) % tiles, y};
            const QRectF target(x * tileSize - corner.x(), y * tileSize - corner.y(), tileSize, tileSize);
            wanted.insert(id(key));
            const QImage* image = stored(key);
            if (image && !image->isNull()) {
                painter.drawImage(target, *image);
                continue;
            }
            if (!image)
                missing.push_back(key);
            QRectF part;
            if (const QImage* parent = standIn(key, part))
                painter.drawImage(target, *parent, part);
        }
    }
    painter.restore();
    // Tiles scrolled away are dropped by the source: asked again if they come back.
    std::erase_if(pending_, [&](const auto& entry) { return !wanted.contains(entry.first); });
    {
        std::lock_guard lock(shared_->mutex);
        shared_->wanted = std::move(wanted);
    }
    for (const auto& key : missing)
        ask(key);
    trim();
}

const QImage* MapTiles::stored(platform::TileKey key)
{
    const auto found = cache_.find(id(key));
    if (found == cache_.end())
        return nullptr;
    found->second.used = ++clock_;
    return &found->second.image;
}

const QImage* MapTiles::standIn(platform::TileKey key, QRectF& part)
{
    platform::TileKey ancestor = key;
    for (int up = 1; up <= key.z; ++up) {
        ancestor = ancestor.parent();
        const QImage* image = stored(ancestor);
        if (!image || image->isNull())
            continue;
        const double share = std::exp2(-up);
        const double offsetX = (key.x - (ancestor.x << up)) * share;
        const double offsetY = (key.y - (ancestor.y << up)) * share;
        part = QRectF(offsetX * image->width(), offsetY * image->height(), share * image->width(),
                      share * image->height());
        return image;
    }
    return nullptr;
}

void MapTiles::ask(platform::TileKey key)
{
    const std::uint64_t tile = id(key);
    if (pending_.contains(tile))
        return;
    pending_.emplace(tile, key);
    std::weak_ptr<Shared> weak = shared_;
    platform::RunLoop& loop = services_.loop();
    source_->request(
        key, [weak, tile] {
            const auto shared = weak.lock();
            return !shared || !shared->wants(tile);
        },
        [this, weak, key, &loop](platform::Tile answer) {
            QImage image = decode(std::move(answer));
            loop.post([this, weak, key, image = std::move(image)]() mutable {
                // Marked gone on this loop before the map or its look goes.
                const auto shared = weak.lock();
                if (!shared || shared->isGone())
                    return;
                arrived(key, std::move(image));
            });
        });
}

void MapTiles::arrived(platform::TileKey key, QImage image)
{
    pending_.erase(id(key));
    cache_[id(key)] = Entry{std::move(image), ++clock_};
    if (repaint_)
        repaint_();
}

void MapTiles::trim()
{
    if (cache_.size() <= kCachedTiles)
        return;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> byUse;
    byUse.reserve(cache_.size());
    for (const auto& [tile, entry] : cache_)
        byUse.emplace_back(entry.used, tile);
    std::sort(byUse.begin(), byUse.end());
    for (std::size_t i = 0; i + kCachedTiles < byUse.size(); ++i)
        cache_.erase(byUse[i].second);
}
