#include "ui/main/MapTiles.h"

#include "platform/tiles/basemap/BasemapTileSource.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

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

// A source's answer, decoded off the main thread.
struct MapTiles::Answer {
    QImage image;
    bool standIn = false;
    std::chrono::milliseconds retryAfter{0};
};

namespace {

constexpr double kDetailZoom = platform::BasemapTileSource::kDetailZoom;

// Off the main thread: the tile as an image; null for none or an unreadable one.
QImage decode(platform::Tile tile)
{
    if (tile.status != platform::Tile::Status::Ready)
        return {};
    if (!tile.pixels.empty()) {
        const int side = tile.size;
        if (side <= 0 || tile.pixels.size() != static_cast<std::size_t>(side) * side)
            return {};
        // The image takes the pixels over rather than copying them.
        auto* pixels = new std::vector<std::uint32_t>(std::move(tile.pixels));
        return QImage(
            reinterpret_cast<uchar*>(pixels->data()), side, side, side * 4, QImage::Format_ARGB32_Premultiplied,
            [](void* held) { delete static_cast<std::vector<std::uint32_t>*>(held); }, pixels);
    }
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(tile.encoded.data()),
                                    static_cast<int>(tile.encoded.size()));
    // Tiles far larger than a tile are refused rather than held.
    if (image.width() > 1024 || image.height() > 1024)
        return {};
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The tiles of one zoom under a viewport, and where each goes in it.
struct Grid {
    int z = 0;
    int tiles = 1;
    double tileSize = 0;
    QPointF corner;  // the viewport's top left in the world's points
    int firstX = 0;
    int lastX = -1;
    int firstY = 0;
    int lastY = -1;

    Grid(const MercatorCamera& camera, int zoom)
        : z(zoom), tiles(1 << zoom), tileSize(MercatorCamera::kTileSize * std::exp2(camera.zoom() - zoom))
    {
        const QSizeF size = camera.viewportSize();
        corner = MercatorCamera::worldPoint(camera.target()) * (tileSize * tiles) -
                 QPointF(size.width() / 2, size.height() / 2);
        firstX = static_cast<int>(std::floor(corner.x() / tileSize));
        lastX = static_cast<int>(std::floor((corner.x() + size.width()) / tileSize));
        firstY = std::max(0, static_cast<int>(std::floor(corner.y() / tileSize)));
        lastY = std::min(tiles - 1, static_cast<int>(std::floor((corner.y() + size.height()) / tileSize)));
    }

    platform::TileKey key(int x, int y) const { return {z, ((x % tiles) + tiles) % tiles, y}; }
    QRectF target(int x, int y) const
    {
        return {x * tileSize - corner.x(), y * tileSize - corner.y(), tileSize, tileSize};
    }
};

}  // namespace

MapTiles::MapTiles(const platform::Services& services, platform::MapViewKind view, std::function<void()> repaint,
                   std::function<void()> shownChanged)
    : services_(services), view_(view), repaint_(std::move(repaint)), shownChanged_(std::move(shownChanged)),
      shared_(std::make_shared<Shared>())
{
    setLook(look_);
}

MapTiles::~MapTiles()
{
    if (retryTimer_)
        services_.loop().cancel(*retryTimer_);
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
    if (retryTimer_)
        services_.loop().cancel(*retryTimer_);
    retryTimer_.reset();
    source_ = services_.makeTileSource(view_, look);
    setCamera(asked_);
}

std::string MapTiles::attribution() const { return source_ ? source_->attribution() : std::string(); }

void MapTiles::setCamera(const MercatorCamera& asked)
{
    asked_ = asked;
    askedTiles_ = viewTiles(asked_, 0);
    updateShown();
}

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

std::vector<platform::TileKey> MapTiles::viewTiles(const MercatorCamera& camera, int ring) const
{
    std::vector<platform::TileKey> keys;
    if (camera.viewportSize().isEmpty())
        return keys;
    const Grid grid(camera, tileZoom(camera.zoom()));
    std::unordered_set<std::uint64_t> seen;
    const int lastY = std::min(grid.tiles - 1, grid.lastY + ring);
    for (int y = std::max(0, grid.firstY - ring); y <= lastY; ++y)
        for (int x = grid.firstX - ring; x <= grid.lastX + ring; ++x)
            if (const platform::TileKey key = grid.key(x, y); seen.insert(id(key)).second)
                keys.push_back(key);
    return keys;
}

void MapTiles::draw(QPainter& painter, QColor backdrop)
{
    const QSizeF size = shown_.viewportSize();
    painter.fillRect(QRectF(QPointF(), size), backdrop);
    if (size.isEmpty() || !source_)
        return;
    std::unordered_set<std::uint64_t> wanted;
    std::vector<platform::TileKey> missing;
    const auto want = [&](platform::TileKey key) {
        Entry* entry = stored(key);
        if (wanted.insert(id(key)).second && (!entry || isDue(*entry)))
            missing.push_back(key);
        return entry;
    };

    const Grid grid(shown_, tileZoom(shown_.zoom()));
    bool viewHeld = true;
    painter.save();
    // Antialiased, two tiles that share a pixel each cover part of it and the
    // backdrop shows through; without, each edge is rounded to one boundary.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int y = grid.firstY; y <= grid.lastY; ++y) {
        for (int x = grid.firstX; x <= grid.lastX; ++x) {
            const platform::TileKey key = grid.key(x, y);
            const Entry* entry = want(key);
            viewHeld = viewHeld && entry;
            if (entry && !entry->image.isNull()) {
                painter.drawImage(grid.target(x, y), entry->image);
                continue;
            }
            QRectF part;
            if (const QImage* image = ancestor(key, part))
                painter.drawImage(grid.target(x, y), *image, part);
        }
    }
    painter.restore();
    // Zoomed out, the view asked for is watched for a source's own tiles.
    if (isZoomedOut())
        for (const platform::TileKey& key : askedTiles_)
            want(key);
    // The ring once the view is in: its tiles would hold up the view's.
    if (viewHeld)
        for (const platform::TileKey& key : viewTiles(shown_, 1))
            want(key);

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

MapTiles::Entry* MapTiles::stored(platform::TileKey key)
{
    const auto found = cache_.find(id(key));
    if (found == cache_.end())
        return nullptr;
    found->second.used = ++clock_;
    return &found->second;
}

bool MapTiles::isDue(const Entry& entry) const
{
    return entry.retryAt && *entry.retryAt <= services_.loop().now();
}

const QImage* MapTiles::ancestor(platform::TileKey key, QRectF& part)
{
    platform::TileKey above = key;
    for (int up = 1; up <= key.z; ++up) {
        above = above.parent();
        const Entry* entry = stored(above);
        if (!entry || entry->image.isNull())
            continue;
        const QImage& image = entry->image;
        const double share = std::exp2(-up);
        const double offsetX = (key.x - (above.x << up)) * share;
        const double offsetY = (key.y - (above.y << up)) * share;
        part = QRectF(offsetX * image.width(), offsetY * image.height(), share * image.width(), share * image.height());
        return &image;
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
        [this, weak, key, &loop](platform::Tile tile) {
            Answer answer{{}, tile.standIn, tile.retryAfter};
            answer.image = decode(std::move(tile));
            loop.post([this, weak, key, answer = std::move(answer)]() mutable {
                // Marked gone on this loop before the map or its look goes.
                const auto shared = weak.lock();
                if (!shared || shared->isGone())
                    return;
                arrived(key, std::move(answer));
            });
        });
}

void MapTiles::arrived(platform::TileKey key, Answer answer)
{
    pending_.erase(id(key));
    Entry& entry = cache_[id(key)];
    // Asked again, a source that gives nothing at all leaves the stand-in shown.
    const bool keepShown = answer.image.isNull() && !entry.image.isNull();
    if (!keepShown)
        entry.image = std::move(answer.image);
    entry.key = key;
    entry.standIn = answer.standIn || keepShown;
    entry.retryAt.reset();
    if (answer.retryAfter > std::chrono::milliseconds::zero())
        entry.retryAt = services_.loop().now() + answer.retryAfter;
    entry.used = ++clock_;
    if (entry.retryAt)
        scheduleRetry();
    if (updateShown() && shownChanged_)
        shownChanged_();
    if (repaint_)
        repaint_();
}

bool MapTiles::updateShown()
{
    if (asked_.zoom() <= kDetailZoom) {
        unserved_ = false;
    } else if (!askedTiles_.empty()) {
        bool allArrived = true;
        bool served = false;
        for (const platform::TileKey& key : askedTiles_) {
            const auto found = cache_.find(id(key));
            if (found == cache_.end())
                allArrived = false;
            else if (!found->second.image.isNull() && !found->second.standIn)
                served = true;
        }
        if (served)
            unserved_ = false;
        else if (allArrived)
            unserved_ = true;
    }
    const double zoom = unserved_ ? std::min(asked_.zoom(), kDetailZoom) : asked_.zoom();
    const bool changed = zoom != shown_.zoom();
    shown_ = asked_;
    shown_.setZoom(zoom);
    return changed;
}

void MapTiles::retryStandIns()
{
    const auto now = services_.loop().now();
    for (auto& [tile, entry] : cache_)
        if (entry.standIn)
            entry.retryAt = now;
    retryDue();
    scheduleRetry();
}

void MapTiles::retryDue()
{
    std::vector<platform::TileKey> due;
    {
        std::lock_guard lock(shared_->mutex);
        for (const auto& [tile, entry] : cache_)
            if (isDue(entry) && shared_->wanted.contains(tile))
                due.push_back(entry.key);
    }
    for (const auto& key : due)
        ask(key);
}

// One timer, for the first stand-in to fall due; those due but out of view
// are asked for when they are drawn again.
void MapTiles::scheduleRetry()
{
    platform::RunLoop& loop = services_.loop();
    if (retryTimer_)
        loop.cancel(*retryTimer_);
    retryTimer_.reset();
    const auto now = loop.now();
    std::optional<platform::RunLoop::TimePoint> next;
    for (const auto& [tile, entry] : cache_)
        if (entry.retryAt && *entry.retryAt > now && (!next || *entry.retryAt < *next))
            next = entry.retryAt;
    if (!next)
        return;
    retryTimer_ = loop.scheduleAfter(*next - now, [this] {
        retryTimer_.reset();
        retryDue();
        scheduleRetry();
    });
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
