// The libcamera camera's cost per frame, from a mapped buffer to the frame
// its source delivers, against a plain copy of the same bytes. The buffers
// are memfds of the frame's size, mapped as the source maps a camera's:
// one, which stays in the processor's cache, or four taken in turn as a
// camera's requests come back.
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

// Size of one frame without row padding. For 1280x720, which is 921,600 pixels, that is 3,686,400
// bytes as Xrgb8888, 1,843,200 as Yuyv and 1,382,400 as NV12. Other layouts fall through to the
// NV12 size, so a new one needs its own case here and in strideOf.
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

// Bytes from one row to the next, again without padding, to agree with frameBytes: at width 1280
// it is 5120, 2560 or, for NV12's one byte of luma per pixel, 1280.
int32_t strideOf(PixelLayout layout, int32_t width)
{
    return layout == PixelLayout::Xrgb8888 ? 4 * width : layout == PixelLayout::Yuyv ? 2 * width : width;
}

// A camera buffer of mid-grey pixels, mapped.
class FakeBuffer {
public:
    explicit FakeBuffer(std::size_t bytes) : memory_(::memfd_create("frame", MFD_CLOEXEC))
    {
        // A new memfd is empty, so it must be given its length before it can be mapped and
        // written.
        if (!memory_.isValid() || ::ftruncate(memory_.get(), off_t(bytes)) != 0)
            throw std::runtime_error("no memfd");
        // MAP_SHARED makes the fill reach the memfd itself; with a private mapping the grey would
        // be lost at munmap.
        void* writable = ::mmap(nullptr, bytes, PROT_WRITE, MAP_SHARED, memory_.get(), 0);
        std::memset(writable, 0x80, bytes);
        ::munmap(writable, bytes);
        // One plane spans the whole memfd, for NV12 too, so luma and chroma share it.
        const platform::MappedPlanes::Plane plane{memory_.get(), 0, bytes};
        mapped_ = std::make_unique<platform::MappedPlanes>(std::span(&plane, 1));
    }
    const platform::MappedPlanes& mapped() const { return *mapped_; }

private:
    // Declared before mapped_ so that the mapping is destroyed while the descriptor is still held.
    platform::UniqueFd memory_;
    std::unique_ptr<platform::MappedPlanes> mapped_;
};

std::vector<std::unique_ptr<FakeBuffer>> fakeBuffers(std::size_t count, std::size_t bytes)
{
    std::vector<std::unique_ptr<FakeBuffer>> buffers;
    for (std::size_t i = 0; i < count; ++i)
        buffers.push_back(std::make_unique<FakeBuffer>(bytes));
    return buffers;
}

void BM_Memcpy(benchmark::State& state)
{
    const int32_t width = int32_t(state.range(0));
    const int32_t height = int32_t(state.range(1));
    // The yardstick copies Xrgb8888 whatever layout it is compared with, the same four bytes per
    // pixel that handOff counts.
    const std::size_t bytes = frameBytes(PixelLayout::Xrgb8888, width, height);
    const auto buffers = fakeBuffers(std::size_t(state.range(2)), bytes);
    std::vector<uint8_t> copy(bytes);
    std::size_t next = 0;
    for (auto _ : state) {
        // Takes the buffers in turn: with four the order is 0, 1, 2, 3, 0; with one the index is
        // always 0.
        const FakeBuffer& buffer = *buffers[next++ % buffers.size()];
        std::memcpy(copy.data(), buffer.mapped().planes()[0].data, bytes);
        benchmark::DoNotOptimize(copy.data());
        // Together with the line above this makes the copy count as used; otherwise the compiler
        // could drop it, as nothing reads it.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// What the source's thread does with one completed request.
void handOff(benchmark::State& state, PixelLayout layout)
{
    const int32_t width = int32_t(state.range(0));
    const int32_t height = int32_t(state.range(1));
    const auto buffers = fakeBuffers(std::size_t(state.range(2)), frameBytes(layout, width, height));
    // Built once, so its set-up is not part of the cost per frame.
    platform::FrameConverter converter(layout, width, height, strideOf(layout, width));
    std::size_t next = 0;
    for (auto _ : state) {
        const FakeBuffer& buffer = *buffers[next++ % buffers.size()];
        // The planes are read only between beginRead and endRead; what follows works on the
        // converted frame.
        buffer.mapped().beginRead();
        platform::VideoFrame frame = converter.convert(buffer.mapped().planes());
        buffer.mapped().endRead();
        const auto shared = std::make_shared<const platform::VideoFrame>(std::move(frame));
        benchmark::DoNotOptimize(shared->pixels.data());
    }
    // Counts four bytes per pixel for each layout, not the bytes read, so the rates compare
    // directly with one another and with BM_Memcpy.
    state.SetBytesProcessed(int64_t(state.iterations()) * 4 * width * height);
}

void BM_HandOffXrgb8888(benchmark::State& state) { handOff(state, PixelLayout::Xrgb8888); }
void BM_HandOffNv12(benchmark::State& state) { handOff(state, PixelLayout::Nv12); }
void BM_HandOffYuyv(benchmark::State& state) { handOff(state, PixelLayout::Yuyv); }

// Width, height, buffers.
#define FRAMES                                                                                                         \
    ArgsProduct({{1280}, {720}, {1, 4}})->ArgsProduct({{1920}, {1080}, {1, 4}})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Memcpy)->FRAMES;
BENCHMARK(BM_HandOffXrgb8888)->FRAMES;
// One buffer only, but the third argument must be given, since handOff reads range(2).
BENCHMARK(BM_HandOffNv12)->Args({1280, 720, 1})->Args({1920, 1080, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandOffYuyv)->Args({1280, 720, 1})->Args({1920, 1080, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
