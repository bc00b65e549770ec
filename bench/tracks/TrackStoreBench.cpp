#include "platform/ManualRunLoop.h"
#include "tracks/TrackStore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

namespace {

using namespace std::chrono;

// The main thread's part of storing one fix of a recording: the writer
// thread stores meanwhile, as it does while the app records.
void StoreAPointOnTheMainThread(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("track-store-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    platform::ManualRunLoop loop;
    {
        TrackStore store(folder / "tracks.sqlite", loop, nullptr);
        const auto start = sys_days{2027y / January / 3} + 6h;
        const TrackStore::Id track = store.beginTrack("Bench", start);
        int second = 0;
        for (auto _ : state) {
            ++second;
            store.addPoint(track, 0, {start + seconds{second}, 47 + second * 1e-6, 11, 1200, 4, 1.3, 90});
        }
        store.flush();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(StoreAPointOnTheMainThread)->Unit(benchmark::kMicrosecond);

}  // namespace
