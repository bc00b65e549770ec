#include "ui/main/TrackLayer.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

namespace {

constexpr double kScale = 2;
constexpr int kDay = 24 * 60 * 60;

// A day's walk at a fix a second, as a phone records it: a heading that
// wanders, a pace of about 1.2 m/s with halts, and 3 m of fix noise, round
// a valley near 46.5° N 8° E. Seeded, so every run walks the same way.
Track dayWalk()
{
    std::mt19937 random(26);
    std::normal_distribution<double> turn(0, 0.08);
    std::normal_distribution<double> noise(0, 3);
    std::uniform_real_distribution<double> chance(0, 1);
    const double metresPerDegree = 111320;
    const double east = std::cos(46.5 * std::numbers::pi / 180);
    double north = 0;
    double across = 0;
    double heading = 0;
    int halt = 0;
    Track track;
    track.segments.emplace_back();
    for (int second = 0; second < kDay; ++second) {
        if (halt > 0) {
            --halt;
        } else {
            if (chance(random) < 0.001)
                halt = 60 + static_cast<int>(chance(random) * 600);
            heading += turn(random);
            // Drawn back towards the valley's middle beyond 8 km of it.
            if (std::hypot(north, across) > 8000)
                heading = std::atan2(-across, -north) + turn(random);
            north += 1.2 * std::cos(heading);
            across += 1.2 * std::sin(heading);
        }
        TrackPoint point;
        point.latitude = 46.5 + (north + noise(random)) / metresPerDegree;
        point.longitude = 8.0 + (across + noise(random)) / (metresPerDegree * east);
        track.segments.back().push_back(point);
    }
    return track;
}

const Track& walk()
{
    static const Track day = dayWalk();
    return day;
}

// A 375 x 667 point map at 2 pixels a point (750 x 1334 pixels), centred
// on the walk's middle point.
struct Frame {
    explicit Frame(double zoom) : image(750, 1334, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(Qt::white);
        const TrackPoint& middle = walk().segments.front()[kDay / 2];
        camera.setViewportSize({375, 667});
        camera.setTarget({middle.latitude, middle.longitude});
        camera.setZoom(zoom);
    }
    bool draw(TrackLayer& layer)
    {
        QPainter painter(&image);
        painter.scale(kScale, kScale);
        return layer.draw(painter, camera, kScale, std::nullopt);
    }
    // Draws until the line is finished: built, and stroked where in view.
    void settle(TrackLayer& layer)
    {
        while (!draw(layer)) {}
    }

    QImage image;
    MercatorCamera camera;
};

// A pan frame after the first: ten points each way, the level kept.
void BM_DayTrackPanFrame(benchmark::State& state)
{
    TrackLayer layer([] {});
    layer.followRecordedTrack(walk());
    Frame frame(static_cast<double>(state.range(0)));
    frame.settle(layer);
    state.counters["tiles"] = static_cast<double>(layer.recorded().tilesStroked());
    const MercatorCamera home = frame.camera;
    bool east = false;
    for (auto _ : state) {
        frame.camera = home;
        frame.camera.panBy({east ? 10.0 : -10.0, 0});
        east = !east;
        frame.draw(layer);
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(BM_DayTrackPanFrame)->Arg(3)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// A drag across the map, 20 points a frame one way from the walk's middle,
// a fresh drawing every 100 frames: every few frames a new row of tiles
// comes into view and is stroked.
void BM_DayTrackDragFrame(benchmark::State& state)
{
    std::optional<TrackLayer> layer;
    Frame frame(static_cast<double>(state.range(0)));
    const MercatorCamera home = frame.camera;
    int frames = 0;
    for (auto _ : state) {
        if (frames++ % 100 == 0) {
            state.PauseTiming();
            layer.emplace([] {});
            layer->followRecordedTrack(walk());
            frame.camera = home;
            frame.settle(*layer);
            state.ResumeTiming();
        }
        frame.camera.panBy({0, 20});
        frame.draw(*layer);
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(BM_DayTrackDragFrame)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// The first frame of a track's first drawing.
void BM_DayTrackFirstFrame(benchmark::State& state)
{
    Frame frame(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TrackLayer layer([] {});
        layer.followRecordedTrack(walk());
        state.ResumeTiming();
        frame.draw(layer);
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(BM_DayTrackFirstFrame)->Arg(3)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// The first frame at a zoom reached from the whole zoom before it, drawn
// and kept, as a zoom button does; "slowest": the slowest frame of those
// after it until the line is finished, in ms, and "frames" their count.
void BM_DayTrackZoomedFrame(benchmark::State& state)
{
    const double zoom = static_cast<double>(state.range(0));
    Frame frame(zoom);
    double slowest = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TrackLayer layer([] {});
        layer.followRecordedTrack(walk());
        frame.camera.setZoom(zoom - 1);
        frame.settle(layer);
        frame.camera.setZoom(zoom);
        state.ResumeTiming();
        bool finished = frame.draw(layer);
        benchmark::DoNotOptimize(frame.image.constBits());
        state.PauseTiming();
        for (frames = 1; !finished; ++frames) {
            const auto began = std::chrono::steady_clock::now();
            finished = frame.draw(layer);
            slowest = std::max(
                slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        }
        state.ResumeTiming();
    }
    state.counters["slowest"] = slowest;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_DayTrackZoomedFrame)->Arg(3)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// A pinch from zoom 14 to 16 a tenth of a zoom a frame, from a drawing
// finished at 14; "slowest": the slowest frame of the runs, in ms.
void BM_DayTrackPinchFrame(benchmark::State& state)
{
    std::optional<TrackLayer> layer;
    Frame frame(14);
    int step = 20;
    double slowest = 0;
    for (auto _ : state) {
        if (step == 20) {
            state.PauseTiming();
            layer.emplace([] {});
            layer->followRecordedTrack(walk());
            frame.camera.setZoom(14);
            frame.settle(*layer);
            step = 0;
            state.ResumeTiming();
        }
        frame.camera.setZoom(14 + ++step * 0.1);
        const auto began = std::chrono::steady_clock::now();
        frame.draw(*layer);
        benchmark::DoNotOptimize(frame.image.constBits());
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    }
    state.counters["slowest"] = slowest;
}
BENCHMARK(BM_DayTrackPinchFrame)->Unit(benchmark::kMillisecond);

// A fix recorded at the end of the day's track: appended, and with the
// frame that shows it at zoom 15 (the last piece simplified anew).
void BM_RecordedPoint(benchmark::State& state)
{
    const bool drawn = state.range(0) != 0;
    TrackLayer layer([] {});
    Track recording = walk();
    layer.followRecordedTrack(recording);
    Frame frame(15);
    frame.settle(layer);
    TrackPoint next = recording.segments.back().back();
    for (auto _ : state) {
        next.latitude += 1e-5;
        recording.segments.back().push_back(next);
        layer.followRecordedTrack(recording);
        if (drawn)
            frame.draw(layer);
        benchmark::DoNotOptimize(frame.image.constBits());
    }
}
BENCHMARK(BM_RecordedPoint)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
