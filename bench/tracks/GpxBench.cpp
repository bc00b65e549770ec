/*
 * Times GpxReader::read on GPX text held in memory, which GpxWriter::write makes from a single
 * generated track.
 */
#include "tracks/GpxReader.h"
#include "tracks/GpxWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace std::chrono;

// A walk of `count` points a second apart, with every field a recorder
// stores, as this app exports it.
std::string walkFile(std::size_t count)
{
    Track track{"A long day", {{}}};
    const auto start = sys_days{2027y / January / 3} + 6h;
    for (std::size_t i = 0; i < count; ++i) {
        const double step = static_cast<double>(i);
        // The remainder keeps the last value below 360 however long the walk: point 725 gets 5.
        track.segments[0].push_back({start + seconds{static_cast<long>(i)}, 47 + step * 1e-6, 11 + step * 2e-6,
                                     1200 + step * 0.01, 4.5, 1.3, std::fmod(step, 360)});
    }
    return GpxWriter::write({.waypoints = {}, .routes = {}, .tracks = {track}}, "fieldcompass");
}

void ImportAGpxFileOf100000Points(benchmark::State& state)
{
    // Built once, ahead of the loop, so that neither generating nor writing the track is timed.
    const std::string file = walkFile(100'000);
    for (auto _ : state) {
        GpxReader::Result read = GpxReader::read(file);
        benchmark::DoNotOptimize(read.data.tracks);
    }
    // Decimal megabytes: 25,000,000 bytes show as 25.
    state.counters["MB"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK(ImportAGpxFileOf100000Points)->Unit(benchmark::kMillisecond);

}  // namespace
