// The map tab's first paint over raster tiles: from the tiles the map holds,
// from the tile servers' disk cache (alone, and with the offline map standing
// in while they load, as the app has it), and one tile decoded and drawn.
#include "platform/FallbackTileSource.h"
#include "platform/ManualRunLoop.h"
#include "platform/SharedServices.h"
#include "platform/WorkQueue.h"
#include "platform/tiles/TileImage.h"
#include "platform/tiles/basemap/BasemapTileSource.h"
#include "platform/tiles/xyz/TileCache.h"
#include "platform/tiles/xyz/XyzTileSource.h"
#include "tests/support/TemporaryDirectory.h"
#include "ui/main/GoogleMapView.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <atomic>
#include <map>
#include <random>
#include <set>

namespace {

// 750 x 1334 pixels at one pixel per point: about 24 tiles of 256 pixels.
constexpr double kWidth = 750;
constexpr double kHeight = 1334;
const GoogleCameraPosition kHome = GoogleCameraPosition::cameraWithLatitude(47.37, 8.54, 15);
const std::string kServer = "http://tiles.invalid/{z}/{x}/{y}.png";

// A PNG of a street map's look and weight: blocks, roads of a few widths,
// names; some 20 to 40 KB, as tile servers send them.
std::string streetTile(platform::TileKey key)
{
    std::mt19937 random(static_cast<unsigned>(key.x * 7919 + key.y));
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(242, 239, 233));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto at = [&] { return QPointF(random() % 256, random() % 256); };
    for (int block = 0; block < 12; ++block) {
        const QPointF corner = at();
        painter.fillRect(QRectF(corner, QSizeF(20 + random() % 40, 20 + random() % 40)), QColor(217, 208, 201));
    }
    for (int road = 0; road < 16; ++road) {
        QPainterPath path(at());
        path.cubicTo(at(), at(), at());
        painter.setPen(QPen(road % 4 ? QColor(255, 255, 255) : QColor(248, 212, 134), 2 + random() % 8));
        painter.drawPath(path);
    }
    painter.setPen(QColor(60, 60, 60));
    for (int name = 0; name < 4; ++name)
        painter.drawText(at(), QStringLiteral("Strasse %1").arg(random() % 100));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The tiles of the home view, and of one ring round it, encoded.
struct HomeTiles {
    std::map<std::pair<int, int>, std::string> encoded;
    std::set<std::pair<int, int>> view;
};

const HomeTiles& homeTiles()
{
    static const HomeTiles tiles = [] {
        HomeTiles made;
        const QPointF middle = MercatorCamera::worldPoint(kHome.target) * (256 << 15);
        const int firstX = static_cast<int>((middle.x() - kWidth / 2) / 256);
        const int lastX = static_cast<int>((middle.x() + kWidth / 2) / 256);
        const int firstY = static_cast<int>((middle.y() - kHeight / 2) / 256);
        const int lastY = static_cast<int>((middle.y() + kHeight / 2) / 256);
        for (int y = firstY - 1; y <= lastY + 1; ++y) {
            for (int x = firstX - 1; x <= lastX + 1; ++x) {
                made.encoded[{x, y}] = streetTile({15, x, y});
                if (x >= firstX && x <= lastX && y >= firstY && y <= lastY)
                    made.view.emplace(x, y);
            }
        }
        return made;
    }();
    return tiles;
}

// Passes a source's tiles on and counts those of the home view.
class ViewCount final : public platform::TileSource {
public:
    explicit ViewCount(std::shared_ptr<platform::TileSource> source) : source_(std::move(source)) {}
    void request(platform::TileKey key, std::stop_token stop, Done done) override
    {
        const bool inView = homeTiles().view.contains({key.x, key.y});
        source_->request(key, std::move(stop), [this, inView, done = std::move(done)](platform::Tile tile) {
            done(std::move(tile));
            answered += inView;
        });
    }
    int maxZoom() const override { return source_->maxZoom(); }
    std::string attribution() const override { return source_->attribution(); }

    std::atomic<std::size_t> answered = 0;

private:
    std::shared_ptr<platform::TileSource> source_;
};

// Decoded on the work queue from the encoded tiles, as the map files' and
// servers' sources give them.
class HeldTiles final : public platform::TileSource {
public:
    explicit HeldTiles(platform::WorkQueue& work) : work_(work) {}
    void request(platform::TileKey key, std::stop_token, Done done) override
    {
        work_.post([key, done = std::move(done)] {
            const auto found = homeTiles().encoded.find({key.x, key.y});
            platform::Tile tile;
            if (found != homeTiles().encoded.end())
                tile = platform::decodeTileImage(found->second).value_or(tile);
            done(std::move(tile));
        });
    }
    int maxZoom() const override { return 19; }
    std::string attribution() const override { return "Street tiles"; }

private:
    platform::WorkQueue& work_;
};

struct MapScene {
    MapScene()
    {
        services.mainLoop = &loop;
        services.workQueue = &work;
        services.screen = {kWidth, kHeight, 1};
        shared.emplace(services);
    }

    // A map tab shown for the first time, drawn until every tile of its
    // view is in. As on the window, the tiles that came in together are
    // drawn in one repaint.
    void firstPaint(benchmark::State& state)
    {
        GoogleMapView map(services);
        map.setFrame({0, 0, kWidth, kHeight});
        map.setCamera(kHome);
        const std::size_t viewTiles = homeTiles().view.size();
        for (std::size_t drawn = 0;; drawn = counted->answered) {
            map.render(&image);
            if (drawn == viewTiles)
                break;
            loop.runUntil([&] { return counted->answered > drawn; });
            loop.runPending();
        }
        benchmark::DoNotOptimize(image.constBits());
        // The ring, asked for last, is no part of the paint.
        state.PauseTiming();
        while (map.tiles().pendingCount() > 0) {
            loop.runUntil([&] { return map.tiles().pendingCount() == 0; });
            map.render(&image);
        }
        state.ResumeTiming();
    }

    platform::ManualRunLoop loop;
    platform::WorkQueue work{4};
    platform::Services services;
    std::optional<platform::SharedServicesScope> shared;
    std::shared_ptr<ViewCount> counted;
    QImage image{static_cast<int>(kWidth), static_cast<int>(kHeight), QImage::Format_ARGB32_Premultiplied};
};

void BM_MapFirstPaintTilesInMemory(benchmark::State& state)
{
    MapScene scene;
    scene.services.tileSources = [&](platform::MapViewKind, platform::MapLook) {
        return std::make_shared<HeldTiles>(scene.work);
    };
    GoogleMapView map(scene.services);
    map.setFrame({0, 0, kWidth, kHeight});
    map.setCamera(kHome);
    while (map.render(&scene.image), map.tiles().pendingCount() > 0)
        scene.loop.runUntil([&] { return map.tiles().pendingCount() == 0; });
    // Shown again with every tile held: the paint of a tab switched to.
    for (auto _ : state) {
        map.render(&scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}
BENCHMARK(BM_MapFirstPaintTilesInMemory)->Unit(benchmark::kMillisecond);

void firstPaintsFromDiskCache(benchmark::State& state, bool overOfflineMap)
{
    testsupport::TemporaryDirectory folder("fieldcompass-bench");
    auto cache = std::make_shared<platform::TileCache>(folder.path() / "tiles.sqlite",
                                                       platform::TileCache::kDefaultCapBytes, std::chrono::hours(24));
    for (const auto& [at, encoded] : homeTiles().encoded)
        cache->store(kServer, {15, at.first, at.second}, encoded, platform::Freshness{});
    auto hosts = std::make_shared<platform::TileHosts>();
    platform::XyzServer server;
    server.urlTemplate = kServer;
    server.attribution = "Street tiles";
    MapScene scene;
    const std::filesystem::path basemap = std::filesystem::path(SOURCE_DIR) / "data" / "basemap.bin";
    scene.services.tileSources = [&](platform::MapViewKind,
                                     platform::MapLook look) -> std::shared_ptr<platform::TileSource> {
        scene.counted = std::make_shared<ViewCount>(
            std::make_shared<platform::XyzTileSource>(scene.services, server, hosts, cache));
        if (!overOfflineMap)
            return scene.counted;
        return std::make_shared<platform::FallbackTileSource>(
            scene.counted, std::make_shared<platform::BasemapTileSource>(scene.services, basemap, look));
    };
    for (auto _ : state)
        scene.firstPaint(state);
}

void BM_MapFirstPaintFromDiskCache(benchmark::State& state) { firstPaintsFromDiskCache(state, false); }
BENCHMARK(BM_MapFirstPaintFromDiskCache)->Unit(benchmark::kMillisecond);

void BM_MapFirstPaintFromDiskCacheOverOfflineMap(benchmark::State& state) { firstPaintsFromDiskCache(state, true); }
BENCHMARK(BM_MapFirstPaintFromDiskCacheOverOfflineMap)->Unit(benchmark::kMillisecond);

void BM_RasterTileDecodeAndDraw(benchmark::State& state)
{
    const std::string encoded = homeTiles().encoded.begin()->second;
    QImage canvas(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        platform::Tile tile = platform::decodeTileImage(encoded).value();
        const QImage image(reinterpret_cast<const uchar*>(tile.pixels.data()), tile.size, tile.size, tile.size * 4,
                           QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        painter.drawImage(QPointF(), image);
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
    state.counters["bytes"] = static_cast<double>(encoded.size());
}
BENCHMARK(BM_RasterTileDecodeAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
