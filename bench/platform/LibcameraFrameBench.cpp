// The libcamera camera's cost per frame, from a mapped buffer to the frame
// its source delivers, against a plain copy of the same bytes. The buffer
// is a memfd of the frame's size, mapped as the source maps a camera's.
#include "platform/UniqueFd.h"
#include "platform/camera/libcamera/FrameConverter.h"
#include "platform/camera/libcamera/MappedPlanes.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

using platform::PixelLayout;

std::size_t frameBytes(PixelLayout layout, int32_t width, int32_t height)
{
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    switch (layout) {
    case PixelLayout::Xrgb8888:
        return 4 * pixels;
    case PixelLayout::Yuyv:
        return 2 * pixels;
    default:
        break;
    }
    return pixels * 3 / 2;  // NV12
}

int32_t strideOf(PixelLayout layout, int32_t width)
{
    return layout == PixelLayout::Xrgb8888 ? 4 * width : layout == PixelLayout::Yuyv ? 2 * width : width;
}

// A camera buffer of mid-grey pixels, mapped.
class FakeBuffer {
public:
    explicit FakeBuffer(std::size_t bytes) : memory_(::memfd_create("frame", MFD_CLOEXEC))
    {
        if (!memory_.isValid() || ::ftruncate(memory_.get(), off_t(bytes)) != 0)
            throw std::runtime_error("no memfd");
        void* writable = ::mmap(nullptr, bytes, PROT_WRITE, MAP_SHARED, memory_.get(), 0);
        std::memset(writable, 0x80, bytes);
        ::munmap(writable, bytes);
        const platform::MappedPlanes::Plane plane{memory_.get(), 0, bytes};
        mapped_ = std::make_unique<platform::MappedPlanes>(std::span(&plane, 1));
    }
    const platform::MappedPlanes& mapped() const { return *mapped_; }

private:
    platform::UniqueFd memory_;
    std::unique_ptr<platform::MappedPlanes> mapped_;
};

void BM_Memcpy(benchmark::State& state)
{
    const int32_t width = int32_t(state.range(0));
    const int32_t height = int32_t(state.range(1));
    const std::size_t bytes = frameBytes(PixelLayout::Xrgb8888, width, height);
    const FakeBuffer buffer(bytes);
    std::vector<uint8_t> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), buffer.mapped().planes()[0].data, bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// What the source's thread does with one completed request.
void handOff(benchmark::State& state, PixelLayout layout)
{
    const int32_t width = int32_t(state.range(0));
    const int32_t height = int32_t(state.range(1));
    const FakeBuffer buffer(frameBytes(layout, width, height));
    platform::FrameConverter converter(layout, width, height, strideOf(layout, width));
    for (auto _ : state) {
        buffer.mapped().beginRead();
        platform::VideoFrame frame = converter.convert(buffer.mapped().planes());
        buffer.mapped().endRead();
        const auto shared = std::make_shared<const platform::VideoFrame>(std::move(frame));
        benchmark::DoNotOptimize(shared->pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4 * width * height);
}

void BM_HandOffXrgb8888(benchmark::State& state) { handOff(state, PixelLayout::Xrgb8888); }
void BM_HandOffNv12(benchmark::State& state) { handOff(state, PixelLayout::Nv12); }
void BM_HandOffYuyv(benchmark::State& state) { handOff(state, PixelLayout::Yuyv); }

#define FRAME_SIZES Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Memcpy)->FRAME_SIZES;
BENCHMARK(BM_HandOffXrgb8888)->FRAME_SIZES;
BENCHMARK(BM_HandOffNv12)->FRAME_SIZES;
BENCHMARK(BM_HandOffYuyv)->FRAME_SIZES;

}  // namespace
