#include "ui/main/MapTiles.h"

#include "platform/StopToken.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <unordered_set>

// A source's answer, decoded off the main thread.
struct MapTiles::Answer {
    QImage image;
    std::vector<platform::MapLabel> labels;
    bool standIn = false;
    std::chrono::milliseconds retryAfter{0};
};

// What one draw shows or watches, and which of those are not yet asked for.
struct MapTiles::Wants {
    std::unordered_set<std::uint64_t> tiles;
    std::unordered_set<std::uint64_t> placeholders;
    std::vector<platform::TileKey> missing;
    std::vector<platform::TileKey> missingPlaceholders;
};

namespace {

// Stops and forgets the requests for tiles that `wanted` lacks.
void stopUnwanted(std::unordered_map<std::uint64_t, std::stop_source>& requests,
                  const std::unordered_set<std::uint64_t>& wanted)
{
    std::erase_if(requests, [&](auto& request) {
        if (wanted.contains(request.first))
            return false;
        // Destroying a stop_source requests no stop, so erasing the entry alone would leave the
        // source working.
        request.second.request_stop();
        return true;
    });
}

// Off the main thread: the tile as an image; null for none or an unreadable one.
QImage decode(platform::Tile tile)
{
    if (tile.status != platform::Tile::Status::Ready)
        return {};
    if (!tile.pixels.empty()) {
        const int side = tile.size;
        // QImage reads side * side pixels from the buffer without checking, so the count must
        // match exactly: a side of 256 needs 65536. The cast comes before the product, which could
        // overflow an int.
        if (side <= 0 || tile.pixels.size() != static_cast<std::size_t>(side) * side)
            return {};
        // The image takes the pixels over rather than copying them.
        auto* pixels = new std::vector<std::uint32_t>(std::move(tile.pixels));
        // QImage calls the lambda with `pixels` when the last image sharing the buffer goes, so
        // the vector lives on the heap and is freed nowhere else.
        return QImage(
            reinterpret_cast<uchar*>(pixels->data()), side, side, side * 4, QImage::Format_ARGB32_Premultiplied,
            [](void* held) { delete static_cast<std::vector<std::uint32_t>*>(held); }, pixels);
    }
    QImage image =
        QImage::fromData(reinterpret_cast<const uchar*>(tile.encoded.data()), static_cast<int>(tile.encoded.size()));
    // Tiles far larger than a tile are refused rather than held.
    if (image.width() > 1024 || image.height() > 1024)
        return {};
    // Converting here costs time once, off the main thread; other formats would be converted by
    // the painter at each draw.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// The tiles of one zoom under a viewport, and where each goes in it.
struct MapTiles::Grid {
    int z = 0;
    // Tiles along one side of the world, 2 to the power of z.
    int tiles = 1;
    // The side of a tile as drawn, in points: a camera at zoom 10.5 over tiles of zoom 11 gives
    // exp2(-0.5), about 0.71 of kTileSize.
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
        // Columns stay unclamped, so a view across the date line runs below 0 or past the last
        // one, and key() wraps them. Rows are clamped, as the world does not repeat to the north
        // or south; a view wholly beyond it gets a first row after its last, and the loops do
        // nothing.
        firstX = static_cast<int>(std::floor(corner.x() / tileSize));
        lastX = static_cast<int>(std::floor((corner.x() + size.width()) / tileSize));
        firstY = std::max(0, static_cast<int>(std::floor(corner.y() / tileSize)));
        lastY = std::min(tiles - 1, static_cast<int>(std::floor((corner.y() + size.height()) / tileSize)));
    }

    // C++ keeps the sign in a remainder, hence the second step: with 4 tiles a side, column -1
    // gives -1, then 3, and column 5 gives 1.
    platform::TileKey key(int x, int y) const { return {z, ((x % tiles) + tiles) % tiles, y}; }
    // Takes the column before wrapping, so a tile that repeats across a wide view is placed at
    // each of its columns.
    QRectF target(int x, int y) const
    {
        return {x * tileSize - corner.x(), y * tileSize - corner.y(), tileSize, tileSize};
    }
};

qsizetype MapTiles::costOf(const Held& held)
{
    qsizetype names = 0;
    // The operand of sizeof is not evaluated, so front() is not called and an empty path is fine.
    for (const platform::MapLabel& label : held.labels)
        names += qsizetype(sizeof label + label.text.size() + label.path.size() * sizeof label.path.front());
    return std::max(held.image.sizeInBytes(), kTileBytes) + names;
}

MapTiles::MapTiles(const platform::Services& services, platform::MapViewKind view, std::function<void()> repaint,
                   std::function<void()> shownChanged)
    : services_(services),
      view_(view),
      repaint_(std::move(repaint)),
      shownChanged_(std::move(shownChanged)),
      cache_(kKeptTileBytes),
      placeholders_(kKeptStandInBytes)
{
    // source_ is still null, so setLook() goes past its early return although the look is the
    // same, and makes the first source.
    setLook(look_);
}

MapTiles::~MapTiles()
{
    // The timer's callback holds `this`, as do the answers on their way, so both are called off
    // before the members go.
    if (retryTimer_)
        services_.loop().cancel(*retryTimer_);
    stopAll();
}

void MapTiles::stopAll()
{
    // Covers the answers already decoded or posted, which a stop of their own request no longer
    // reaches.
    life_.request_stop();
    for (Requests* requests : {&pending_, &placeholdersPending_}) {
        for (auto& [tile, stop] : *requests)
            stop.request_stop();
        requests->clear();
    }
}

void MapTiles::setLook(platform::MapLook look)
{
    // Without a source the same look is not skipped, so setting it again tries once more to make
    // one.
    if (source_ && look == look_)
        return;
    look_ = look;
    stopAll();
    // A stop cannot be taken back, so new requests need a new source of tokens. The old requests
    // keep tokens of the old one and stay stopped.
    life_ = {};
    cache_.clear();
    notes_.clear();
    wanted_.clear();
    placeholders_.clear();
    labels_.clear();
    if (retryTimer_)
        services_.loop().cancel(*retryTimer_);
    retryTimer_.reset();
    source_ = services_.makeTileSource(view_, look);
    standIn_ = source_ ? source_->standIn() : nullptr;
    // The camera is the same, but its tiles depend on the new source's maxZoom() and the zoom
    // shown on its detailZoom().
    setCamera(asked_);
}

std::string MapTiles::attribution() const { return source_ ? source_->attribution() : std::string(); }

void MapTiles::setCamera(const MercatorCamera& asked)
{
    asked_ = asked;
    // Without the ring: only tiles in the view itself decide whether a source serves it.
    askedTiles_ = viewTiles(asked_, 0);
    // The result is dropped, as shownChanged_ is for changes that come without a call to
    // setCamera().
    updateShown();
}

int MapTiles::tileZoom(double zoom) const
{
    // The cap of 22 keeps the shift in Grid within an int and the columns and rows within their
    // bits in id().
    const int last = source_ ? std::clamp(source_->maxZoom(), 0, 22) : 0;
    // Rounds to the nearest zoom, halves up: 10.4 takes tiles of zoom 10, and 10.5 those of 11.
    return std::clamp(static_cast<int>(std::floor(zoom + 0.5)), 0, last);
}

std::uint64_t MapTiles::id(platform::TileKey key)
{
    // Zoom from bit 58, column from bit 29, row below. At zoom 22 a column or row needs 22 of its
    // 29 bits, so no two tiles share an id. A negative column would spill over the zoom, so keys
    // must be wrapped first.
    return static_cast<std::uint64_t>(key.z) << 58 | static_cast<std::uint64_t>(key.x) << 29 |
           static_cast<std::uint64_t>(key.y);
}

std::vector<platform::TileKey> MapTiles::viewTiles(const MercatorCamera& camera, int ring) const
{
    std::vector<platform::TileKey> keys;
    if (camera.viewportSize().isEmpty())
        return keys;
    const Grid grid(camera, tileZoom(camera.zoom()));
    // A view wider than the world reaches the same tile from several columns; each key is listed
    // once, where first met.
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
    Wants wants;
    Labels labels;
    const Grid grid(shown_, tileZoom(shown_.zoom()));
    const bool viewHeld = drawView(painter, grid, wants, labels);
    addRingLabels(grid, labels);
    // The labels point into tiles held by the cache, so they are drawn before keep(), which may
    // delete tiles.
    labels_.draw(painter, labels, QRectF(QPointF(), size));
    // Zoomed out, the view asked for is watched for a source's own tiles.
    if (isZoomedOut())
        for (const platform::TileKey& key : askedTiles_)
            want(wants, key);
    // The ring once the view is in: its tiles would hold up the view's.
    if (viewHeld)
        for (const platform::TileKey& key : viewTiles(shown_, 1))
            want(wants, key);
    askMissing(wants);
    // askMissing() has moved the draw's tiles into wanted_, so the set is read from there.
    keep(cache_, wanted_, kKeptTileBytes);
    keep(placeholders_, wants.placeholders, kKeptStandInBytes);
    // Runs after keep() has let tiles go. A tile dropped from the cache is asked for again as
    // missing, with no need of its note.
    std::erase_if(notes_, [&](const auto& note) { return !cache_.contains(note.first); });
}

void MapTiles::keep(Cache& cache, const std::unordered_set<std::uint64_t>& shown, qsizetype spare)
{
    qsizetype held = 0;
    // Looked up, so that they are the last the cache lets go.
    for (const std::uint64_t tile : shown)
        if (const Held* image = cache.object(tile))
            held += costOf(*image);
    // QCache drops the least recently used entries down to the new limit. With 20 tiles shown at
    // kTileBytes each, the limit for cache_ is 180 times kTileBytes.
    cache.setMaxCost(held + spare);
}

void MapTiles::addLabels(Labels& labels, const Held& tile, const QRectF& target, const QRectF& part)
{
    const int side = tile.image.width();
    if (tile.labels.empty() || side <= 0 || part.isEmpty())
        return;
    // Points drawn per pixel of the image. For the right upper quarter of a 256-pixel image, part
    // (128, 0, 128, 128), drawn 256 points wide at (0, 0), the scale is 2 and the whole image
    // would start at (-256, 0).
    const double scale = target.width() / part.width();
    labels.push_back({tile.serial, &tile.labels, target.topLeft() - part.topLeft() * scale, scale,
                      MercatorCamera::kTileSize / side, part});
}

bool MapTiles::drawView(QPainter& painter, const Grid& grid, Wants& wants, Labels& labels)
{
    bool held = true;
    painter.save();
    // Antialiased, two tiles that share a pixel each cover part of it and the
    // backdrop shows through; without, each edge is rounded to one boundary.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Tiles are mostly drawn at other than their own size, between zooms or as a scaled part of an
    // ancestor.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int y = grid.firstY; y <= grid.lastY; ++y) {
        for (int x = grid.firstX; x <= grid.lastX; ++x) {
            const platform::TileKey key = grid.key(x, y);
            const Held* tile = want(wants, key);
            // A tile held without a picture counts too: the source has answered, and the ring need
            // not wait for it.
            held = held && tile;
            const QRectF target = grid.target(x, y);
            if (tile && !tile->image.isNull()) {
                painter.drawImage(target, tile->image);
                addLabels(labels, *tile, target, tile->image.rect());
                continue;
            }
            QRectF part;
            tile = nearest(cache_, key, key.z - 1, part);
            if (!tile)
                tile = placeholder(wants, key, part);
            if (tile) {
                painter.drawImage(target, tile->image, part);
                addLabels(labels, *tile, target, part);
            }
        }
    }
    painter.restore();
    return held;
}

void MapTiles::addRingLabels(const Grid& grid, Labels& labels)
{
    const int lastY = std::min(grid.tiles - 1, grid.lastY + 1);
    for (int y = std::max(0, grid.firstY - 1); y <= lastY; ++y) {
        for (int x = grid.firstX - 1; x <= grid.lastX + 1; ++x) {
            // The view's own tiles gave their names in drawView() and would be listed twice.
            if (y >= grid.firstY && y <= grid.lastY && x >= grid.firstX && x <= grid.lastX)
                continue;
            // Read from the cache without want(), so this asks for nothing, and no ancestor fills
            // in for a tile that is not held.
            const Held* tile = cache_.object(id(grid.key(x, y)));
            if (tile && !tile->image.isNull())
                addLabels(labels, *tile, grid.target(x, y), tile->image.rect());
        }
    }
}

const MapTiles::Held* MapTiles::want(Wants& wants, platform::TileKey key)
{
    const Held* image = cache_.object(id(key));
    // The insertion lets a tile into `missing` once a draw, though the view, the asked tiles and
    // the ring may all name it. A held tile due for a retry is listed as well, while its present
    // picture is still returned and drawn.
    if (wants.tiles.insert(id(key)).second && (!image || isDue(id(key))))
        wants.missing.push_back(key);
    return image;
}

// The stand-in's own tile over `key`, at its deepest zoom where `key` is
// deeper; while that comes, an ancestor of it already held.
const MapTiles::Held* MapTiles::placeholder(Wants& wants, platform::TileKey key, QRectF& part)
{
    // Keys enter missingPlaceholders only past this check, which is what lets askMissing()
    // dereference standIn_.
    if (!standIn_)
        return nullptr;
    const int deepest = std::clamp(standIn_->maxZoom(), 0, 22);
    platform::TileKey over = key;
    // With a deepest zoom of 8, a tile of zoom 12 climbs four levels, so up to 256 neighbours
    // share one request.
    while (over.z > deepest)
        over = over.parent();
    const std::uint64_t tile = id(over);
    if (wants.placeholders.insert(tile).second && !placeholders_.contains(tile))
        wants.missingPlaceholders.push_back(over);
    return nearest(placeholders_, key, over.z, part);
}

// Those no longer wanted are stopped, which drops them at their source:
// asked again if they come back.
void MapTiles::askMissing(Wants& wants)
{
    stopUnwanted(pending_, wants.tiles);
    stopUnwanted(placeholdersPending_, wants.placeholders);
    // retryDue() reads this between draws to tell which due tiles are in use.
    wanted_ = std::move(wants.tiles);
    for (const auto& key : wants.missing)
        ask(key);
    // After the source's own, whose work they must not hold up.
    for (const auto& key : wants.missingPlaceholders)
        if (!placeholdersPending_.contains(id(key)))
            request(*standIn_, key, true);
}

bool MapTiles::isStandIn(std::uint64_t tile) const
{
    const auto note = notes_.find(tile);
    return note != notes_.end() && note->second.standIn;
}

bool MapTiles::isDue(std::uint64_t tile) const
{
    const auto note = notes_.find(tile);
    // A tile stays due while its repeat is on the way, since its note changes only on arrival; the
    // check in ask() keeps it from being sent twice.
    return note != notes_.end() && note->second.retryAt && *note->second.retryAt <= services_.loop().now();
}

const MapTiles::Held* MapTiles::nearest(Cache& cache, platform::TileKey key, int from, QRectF& part)
{
    platform::TileKey above = key;
    while (above.z > from)
        above = above.parent();
    // Ends below zoom 0, so it relies on parent() lowering z there too. Tiles held without a
    // picture are passed over.
    for (; above.z >= 0; above = above.parent()) {
        const Held* tile = cache.object(id(above));
        if (!tile || tile->image.isNull())
            continue;
        const QImage* image = &tile->image;
        // Tile 13, 6 of zoom 5 under tile 3, 1 of zoom 3: `up` is 2, the share a quarter, the
        // offsets (13 - 12) / 4 = 0.25 and (6 - 4) / 4 = 0.5, so of a 256-pixel image the part is
        // (64, 128, 64, 64).
        const int up = key.z - above.z;
        const double share = std::exp2(-up);
        const double offsetX = (key.x - (above.x << up)) * share;
        const double offsetY = (key.y - (above.y << up)) * share;
        part = QRectF(offsetX * image->width(), offsetY * image->height(), share * image->width(),
                      share * image->height());
        return tile;
    }
    return nullptr;
}

void MapTiles::ask(platform::TileKey key)
{
    if (!pending_.contains(id(key)))
        request(*source_, key, false);
}

// The answer, decoded off the main thread, reaches the map on the main loop
// unless the map or its look has gone first: both go on this loop, and stop
// `life_` as they do.
void MapTiles::request(platform::TileSource& source, platform::TileKey key, bool placeholder)
{
    // Callers have checked that none is pending, and stopped requests are erased, so this makes a
    // fresh entry.
    std::stop_source& stop = (placeholder ? placeholdersPending_ : pending_)[id(key)];
    platform::RunLoop& loop = services_.loop();
    // The callback may run after the map has gone, so it uses its own reference to the loop and
    // leaves `this` to the posted step, which `life` guards.
    source.request(
        key, stop.get_token(), [this, life = life_.get_token(), key, placeholder, &loop](platform::Tile tile) {
            // Takes what it needs of the tile first, as decode() then consumes the rest.
            Answer answer{{}, std::move(tile.labels), tile.standIn, tile.retryAfter};
            MapLabelLayer::keepUsable(answer.labels);
            answer.image = decode(std::move(tile));
            platform::postUnlessStopped(loop, life, [this, key, placeholder, answer = std::move(answer)]() mutable {
                if (placeholder)
                    placeholderArrived(key, std::move(answer));
                else
                    arrived(key, std::move(answer));
            });
        });
}

void MapTiles::arrived(platform::TileKey key, Answer answer)
{
    const std::uint64_t tile = id(key);
    pending_.erase(tile);
    const Held* shown = cache_.object(tile);
    // Asked again, a source that gives nothing at all leaves the stand-in shown.
    const bool keepShown = answer.image.isNull() && shown && !shown->image.isNull();
    Note note{key, answer.standIn || keepShown, std::nullopt};
    if (answer.retryAfter > std::chrono::milliseconds::zero())
        note.retryAt = services_.loop().now() + answer.retryAfter;
    if (note.standIn || note.retryAt)
        notes_[tile] = note;
    else
        notes_.erase(tile);
    // Keeping the tile also keeps its serial, and with it the layouts of its names.
    if (!keepShown)
        hold(cache_, tile, {std::move(answer.image), std::move(answer.labels)});
    if (note.retryAt)
        scheduleRetry();
    // Comes after the cache and the notes are up to date, as it reads both, and before the
    // repaint, which then draws the new camera.
    if (updateShown() && shownChanged_)
        shownChanged_();
    if (repaint_)
        repaint_();
}

void MapTiles::placeholderArrived(platform::TileKey key, Answer answer)
{
    // A request stopped after its answer was posted still ends here. Its tile is kept, but no
    // longer in use, so nothing is repainted.
    const bool shown = placeholdersPending_.erase(id(key)) > 0;
    hold(placeholders_, id(key), {std::move(answer.image), std::move(answer.labels)});
    if (shown && repaint_)
        repaint_();
}

void MapTiles::hold(Cache& cache, std::uint64_t tile, Held held)
{
    held.serial = ++serials_;
    // Measured before the move below empties `held`.
    const qsizetype cost = costOf(held);
    // The cache owns the new entry and deletes the one it replaces, so pointers got earlier for
    // this tile end here.
    cache.insert(tile, new Held(std::move(held)), cost);
}

bool MapTiles::updateShown()
{
    const double detail = source_ ? source_->detailZoom() : asked_.zoom();
    // Up to the detail zoom the offline map is good enough, and the view is not zoomed out.
    if (asked_.zoom() <= detail) {
        unserved_ = false;
    } else if (!askedTiles_.empty()) {
        bool allArrived = true;
        bool served = false;
        for (const platform::TileKey& key : askedTiles_) {
            const Held* tile = cache_.object(id(key));
            if (!tile)
                allArrived = false;
            else if (!tile->image.isNull() && !isStandIn(id(key)))
                served = true;
        }
        if (served)
            unserved_ = false;
        else if (allArrived)
            unserved_ = true;
    }
    const double zoom = unserved_ ? std::min(asked_.zoom(), detail) : asked_.zoom();
    const bool changed = zoom != shown_.zoom();
    shown_ = asked_;
    shown_.setZoom(zoom);
    return changed;
}

void MapTiles::retryStandIns()
{
    const auto now = services_.loop().now();
    for (auto& [tile, note] : notes_)
        if (note.standIn)
            note.retryAt = now;
    retryDue();
    scheduleRetry();
}

void MapTiles::retryDue()
{
    std::vector<platform::TileKey> due;
    for (const auto& [tile, note] : notes_)
        if (isDue(tile) && wanted_.contains(tile))
            due.push_back(note.key);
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
    // Only times still ahead count: a tile that is due but out of view would otherwise set off the
    // timer over and over.
    for (const auto& [tile, note] : notes_)
        if (note.retryAt && *note.retryAt > now && (!next || *note.retryAt < *next))
            next = note.retryAt;
    if (!next)
        return;
    retryTimer_ = loop.scheduleAfter(*next - now, [this] {
        // This timer has fired, so its id is dropped before scheduleRetry() could cancel it.
        retryTimer_.reset();
        retryDue();
        scheduleRetry();
    });
}
