#include "core/LocationInfo.h"
#include "platform/ManualRunLoop.h"
#include "platform/geodesy/GroundDistance.h"
#include "tests/support/FakeSleepInhibitor.h"
#include "tracks/TrackRecorder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

namespace {

using namespace std::chrono;

// The recorder's main-thread part of one accepted fix: the merge test, the
// point queued for the store's writer (which stores meanwhile) and the
// figures counted. Each fix is `step` metres north of the one before, 5 m
// accurate: 10 m stores every fix, 1 m merges four in five.
void RecordAnAcceptedFix(benchmark::State& state)
{
    const double step = static_cast<double>(state.range(0));
    const auto folder = std::filesystem::temp_directory_path() / ("track-recorder-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    platform::ManualRunLoop loop;
    {
        TrackStore store(folder / "tracks.sqlite", loop, nullptr);
        testsupport::FakeSleepInhibitor inhibitor;
        TrackRecorder::Clock::time_point now = sys_days{2027y / January / 3} + 6h;
        TrackRecorder recorder(
            store, loop, [&now] { return now; }, inhibitor, platform::groundDistance);
        recorder.start("Bench");
        LocationInfo info;
        info.setLongitude(11);
        info.setHorizontalAccuracy(5);
        info.setVerticalAccuracy(8);
        info.setSpeed(1.3);
        int fix = 0;
        for (auto _ : state) {
            ++fix;
            now += seconds{1};
            info.setLatitude(47 + fix * step / 111'200);
            info.setAltitude(1200 + (fix % 7));
            recorder.updatedLocationInfoReceived(&info);
        }
        recorder.stop();
        store.flush();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(RecordAnAcceptedFix)->Arg(10)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
