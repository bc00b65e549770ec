/*
 * Times TrackGpx::importFile from one GPX file on disk into a TrackStore, with the store's
 * opening, flush and closing inside the timing.
 */
#include "platform/ManualRunLoop.h"
#include "tracks/GpxWriter.h"
#include "tracks/TrackGpx.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using namespace std::chrono;

// Import as the list's button does it: a file of a 100,000-point walk read,
// queued into a fresh store and stored by its writer thread.
void ImportA100000PointFileIntoTheStore(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("track-gpx-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    Track track{"A long day", {{}}};
    const auto start = sys_days{2027y / January / 3} + 6h;
    for (int i = 0; i < 100'000; ++i)
        track.segments[0].push_back({start + seconds{i}, 47 + i * 1e-6, 11 + i * 2e-6, 1200 + i * 0.01, 4.5, 1.3,
                                     std::fmod(static_cast<double>(i), 360)});
    const std::filesystem::path file = folder / "walk.gpx";
    // The unnamed stream closes at the end of this statement, so the whole file is written out
    // before the loop reads it.
    std::ofstream(file) << GpxWriter::write({.waypoints = {}, .routes = {}, .tracks = {track}}, "bench");
    platform::ManualRunLoop loop;
    int run = 0;
    for (auto _ : state) {
        // Numbered from tracks-1.sqlite up, so that no import meets the points of an earlier one.
        TrackStore store(folder / ("tracks-" + std::to_string(++run) + ".sqlite"), loop, nullptr);
        benchmark::DoNotOptimize(TrackGpx::importFile(store, file, start));
        store.flush();
    }
    // Each store is destroyed at the end of its iteration, so none outlives the folder that holds
    // its database.
    std::filesystem::remove_all(folder);
}
BENCHMARK(ImportA100000PointFileIntoTheStore)->Unit(benchmark::kMillisecond);

}  // namespace
