#include "platform/tiles/basemap/BasemapData.h"
#include "platform/tiles/basemap/BasemapRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <numbers>

using platform::BasemapData;
using platform::BasemapRenderer;

static const char* const kBasemapFile = SOURCE_DIR "/data/basemap.bin";

// Reading the shipped map: what the first offline tile waits for.
static void BasemapLoad(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BasemapData::load(kBasemapFile));
}
BENCHMARK(BasemapLoad)->Unit(benchmark::kMillisecond);

static platform::TileKey tileAt(double latitude, double longitude, int zoom)
{
    const double tiles = std::exp2(zoom);
    const double phi = latitude * std::numbers::pi / 180;
    const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2;
    return {zoom, static_cast<int>((longitude + 180) / 360 * tiles), static_cast<int>(y * tiles)};
}

// One 256 px tile at the zoom given: over Zurich (inland, within the long
// ring of Eurasia's coast) and over Bergen (the fjords' dense coast).
static void BasemapTile(benchmark::State& state, double latitude, double longitude)
{
    const auto data = BasemapData::load(kBasemapFile);
    const auto key = tileAt(latitude, longitude, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BasemapRenderer::render(data.get(), key, platform::MapLook::Standard));
}
BENCHMARK_CAPTURE(BasemapTile, Zurich, 47.37, 8.54)->DenseRange(3, 9, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BasemapTile, Bergen, 60.39, 5.32)->DenseRange(3, 9, 2)->Unit(benchmark::kMillisecond);

// Names are drawn with Qt's fonts, which want a GUI application.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
