// The camera screen's capture on the manual loop, offscreen: from the tap of
// the capture button to the stamped photo stored in the library and the
// album, on a 375x667-point screen at 2 pixels per point (a 750x1334 stamp).
#include "bench/ui/CameraScreenRig.h"
#include "bench/ui/ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace {

// Later photos: one is taken first, untimed, so that what only the first
// photo of a process pays (plugins, caches) is left out. Real time: the
// chain's rows run on workers of their own.
void BM_TapToStoredPhoto(benchmark::State& state)
{
    benchrig::CameraScreenRig rig;
    const platform::VideoFrame frame = benchrig::cameraFrame();
    if (!benchrig::takePhoto(rig, frame)) {
        state.SkipWithError("no description dialog");
        return;
    }
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        if (!benchrig::takePhoto(rig, frame)) {
            state.SkipWithError("no description dialog");
            break;
        }
    }
    state.counters["process_cpu_us"] =
        benchmark::Counter((processCpuSeconds() - cpuStart) * 1e6, benchmark::Counter::kAvgIterations);
    if (rig.assets.allAssetPathsCache().size() != std::size_t(state.iterations()) + 1)
        state.SkipWithError("not every photo was stored");
}
BENCHMARK(BM_TapToStoredPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// What first_photo_probe printed: its tap to stored in milliseconds, or a
// negative figure when it failed.
double firstPhotoMilliseconds(int pauseMilliseconds)
{
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string pause = std::to_string(pauseMilliseconds);
    char* const argv[] = {const_cast<char*>(FIRST_PHOTO_PROBE), const_cast<char*>(pause.c_str()), nullptr};
    pid_t child = 0;
    const bool started = ::posix_spawn(&child, FIRST_PHOTO_PROBE, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string printed;
    char buffer[64];
    for (ssize_t got; started && (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, size_t(got));
    ::close(out[0]);
    int status = 0;
    if (!started || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::atof(printed.c_str());
}

// The first photo of a process: each iteration a fresh process (no plugin
// loaded, no cache of Qt's or the app's filled) opens the camera screen,
// waits the given pause (a person aiming; 0 is a tap at once) and takes one
// photo, timed from the tap to the stored file. The disk's page cache is
// not emptied: the libraries come from memory, as on a phone that ran the
// app before.
void BM_FirstTapToStoredPhoto(benchmark::State& state)
{
    for (auto _ : state) {
        const double milliseconds = firstPhotoMilliseconds(int(state.range(0)));
        if (milliseconds < 0) {
            state.SkipWithError("the probe failed");
            break;
        }
        state.SetIterationTime(milliseconds / 1000);
    }
}
BENCHMARK(BM_FirstTapToStoredPhoto)
    ->ArgName("pause_ms")
    ->Arg(0)
    ->Arg(500)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
