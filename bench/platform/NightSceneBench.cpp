// One picture of the built-in camera's night scene, as the camera screen
// asks for it 30 times a second.
#include "platform/camera/synthetic/NightScene.h"

#include <benchmark/benchmark.h>

namespace {

void BM_NightScene720p(benchmark::State& state)
{
    platform::NightScene scene(720, 1280, 1);
    uint64_t frame = 0;
    for (auto _ : state) {
        platform::VideoFrame picture = scene.render(double(frame) / 30, 1056, 1.0 / 30, frame);
        benchmark::DoNotOptimize(picture.pixels.data());
        ++frame;
    }
}
BENCHMARK(BM_NightScene720p)->Unit(benchmark::kMillisecond);

}  // namespace
