/*
 * Times three jobs of the offline map: a repaint with nothing changed, a small pan, and the
 * drawing of one basemap tile by itself. The first two build a scene whose constructor draws until
 * no tile is pending, so their timed loops measure frames and not the first loading. The third
 * calls the renderer directly and needs no map, run loop or services.
 */
#include "platform/ManualRunLoop.h"
#include "platform/SharedServices.h"
#include "platform/WorkQueue.h"
#include "platform/tiles/basemap/BasemapRenderer.h"
#include "platform/tiles/basemap/BasemapTileSource.h"
#include "ui/main/GoogleMapView.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <chrono>
#include <thread>

namespace {

const std::filesystem::path kBasemap = std::filesystem::path(SOURCE_DIR) / "data" / "basemap.bin";
constexpr double kScale = 2;

// A 375 x 667 point map at 2 pixels per point (750 x 1334 pixels) on the
// offline map over the Alps, every tile it shows already drawn.
struct MapScene {
    MapScene()
    {
        services.mainLoop = &loop;
        services.workQueue = &work;
        services.screen = {375, 667, kScale};
        services.tileSources = [this](platform::MapViewKind, platform::MapLook look) {
            return std::make_shared<platform::BasemapTileSource>(services, kBasemap, look, 256 * kScale);
        };
        shared.emplace(services);
        map = std::make_unique<GoogleMapView>(services);
        map->setFrame({0, 0, 375, 667});
        map->setCamera(GoogleCameraPosition::cameraWithLatitude(46.5, 8.0, 7));
        // Counted in pixels, so it must follow the frame and kScale: 375 * 2 = 750 and 667 * 2 =
        // 1334.
        image = QImage(750, 1334, QImage::Format_ARGB32_Premultiplied);
        settle();
    }
    // Draws until no tile is on its way.
    void settle()
    {
        // The count is read after the drawing, so on return the image holds a frame drawn with
        // nothing left pending. There is no time limit.
        for (;;) {
            map->render(&image);
            if (map->tiles().pendingCount() == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            loop.runPending();
        }
    }

    platform::ManualRunLoop loop;
    platform::WorkQueue work{4};
    platform::Services services;
    std::optional<platform::SharedServicesScope> shared;
    std::unique_ptr<GoogleMapView> map;
    QImage image;
};

void BM_MapRepaintAllTilesHeld(benchmark::State& state)
{
    MapScene scene;
    for (auto _ : state) {
        scene.map->render(&scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}
BENCHMARK(BM_MapRepaintAllTilesHeld)->Unit(benchmark::kMillisecond);

void BM_MapPanFrame(benchmark::State& state)
{
    MapScene scene;
    const GoogleCameraPosition home = scene.map->camera();
    bool east = false;
    for (auto _ : state) {
        // Ten points each way, within the tiles held.
        GoogleCameraPosition moved = home;
        // Shifted from home each time, not from the last camera, so the map swings about one place
        // however many iterations run.
        moved.target.longitude += east ? 0.05 : -0.05;
        east = !east;
        scene.map->setCamera(moved);
        scene.map->render(&scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}
BENCHMARK(BM_MapPanFrame)->Unit(benchmark::kMillisecond);

void BM_BasemapTileZoom5Europe(benchmark::State& state)
{
    const auto data = platform::BasemapData::load(kBasemap);
    const int pixels = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Zoom 5 has 32 columns of 11.25 degrees: column 16 runs from 0 to 11.25 degrees east, and
        // row 10 from about 48.9 to 55.8 north.
        const QImage tile =
            platform::BasemapRenderer::render(data.get(), {5, 16, 10}, platform::MapLook::Standard, pixels);
        benchmark::DoNotOptimize(tile.constBits());
    }
}
BENCHMARK(BM_BasemapTileZoom5Europe)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace
