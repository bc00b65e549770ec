#include "NightVisionChain.h"
#include "camera/PreviewHandoff.h"
#include "platform/ManualRunLoop.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

using camerabench::Chain;
using camerabench::setWorkingValues;

platform::VideoFrame noiseFrame(int32_t width, int32_t height)
{
    platform::VideoFrame frame = platform::VideoFrame::black(width, height);
    std::mt19937 random(1);
    for (auto& byte : frame.pixels)
        byte = uint8_t(random());
    return frame;
}

// One filter in a group of its own: a pass of its own with an 8-bit frame
// between passes.
FilterGroup& alone(FilterGroup& group, std::shared_ptr<ImageFilter> filter)
{
    group.setInitialFilters({filter});
    group.setTerminalFilter(filter);
    return group;
}

void setBytes(benchmark::State& state, const platform::VideoFrame& frame)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.pixels.size()));
}

void BM_MemcpyOfFrame720p(benchmark::State& state)
{
    const platform::VideoFrame frame = noiseFrame(1280, 720);
    std::vector<uint8_t> copy(frame.pixels.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.pixels.data(), copy.size());
        benchmark::ClobberMemory();
    }
    setBytes(state, frame);
}
BENCHMARK(BM_MemcpyOfFrame720p)->UseRealTime();

// Arguments: threads, whether saturation works as well.
void BM_FusedPass720p(benchmark::State& state)
{
    Chain chain(unsigned(state.range(0)), state.range(1) != 0);
    const platform::VideoFrame frame = noiseFrame(1280, 720);
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.group.processedFrame(frame));
    setBytes(state, frame);
}
BENCHMARK(BM_FusedPass720p)->Args({1, 0})->Args({4, 0})->Args({1, 1})->Args({4, 1})->UseRealTime();

// The start values (no zoom, no gain): what every frame costs before the
// controls are touched.
void BM_FusedPassAtStartValues720p(benchmark::State& state)
{
    Chain chain(4);
    chain.saturation->setSaturation(1);
    chain.transform->setAffineTransform({});
    chain.exposure->setExposure(0);
    const platform::VideoFrame frame = noiseFrame(1280, 720);
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.group.processedFrame(frame));
    setBytes(state, frame);
}
BENCHMARK(BM_FusedPassAtStartValues720p)->UseRealTime();

// The same three filters, each a pass of its own; arguments as for the fused pass.
void BM_ThreeSeparatePasses720p(benchmark::State& state)
{
    const unsigned threads = unsigned(state.range(0));
    auto saturation = std::make_shared<SaturationFilter>();
    auto transform = std::make_shared<TransformFilter>();
    auto exposure = std::make_shared<ExposureFilter>();
    setWorkingValues(*saturation, *transform, *exposure, state.range(1) != 0);
    FilterGroup first(threads), second(threads), third(threads);
    alone(first, saturation);
    alone(second, transform);
    alone(third, exposure);
    const platform::VideoFrame frame = noiseFrame(1280, 720);
    for (auto _ : state) {
        const auto a = first.processedFrame(frame);
        const auto b = second.processedFrame(*a);
        benchmark::DoNotOptimize(third.processedFrame(*b));
    }
    setBytes(state, frame);
}
BENCHMARK(BM_ThreeSeparatePasses720p)->Args({1, 0})->Args({4, 0})->Args({1, 1})->Args({4, 1})->UseRealTime();

// Frames per second from the camera's side through the group to the
// preview hand-off; the main loop drains it every frame. Arguments: width,
// height.
void BM_WholeChain(benchmark::State& state)
{
    struct View : FrameTarget {
        void newFrame(const platform::SharedFrame& frame) override { benchmark::DoNotOptimize(frame.get()); }
    };
    platform::ManualRunLoop loop;
    View view;
    Chain chain(4);
    chain.group.addTarget(std::make_shared<PreviewHandoff>(loop, view));
    const auto frame =
        std::make_shared<const platform::VideoFrame>(noiseFrame(int32_t(state.range(0)), int32_t(state.range(1))));
    for (auto _ : state) {
        chain.group.newFrame(frame);
        loop.runPending();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeChain)->Args({1280, 720})->Args({1920, 1080})->UseRealTime();

}  // namespace
