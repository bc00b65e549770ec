/*
 * Times three media jobs: listing a library folder, storing a photo and turning a video frame into
 * a JPEG. The listing and the store work on files, so each first sets up a ScratchDataHome, whose
 * services must stay in scope as long as library calls are made; the video case only reads a
 * fixture. Input is prepared before the timed loops. The photo store is timed by hand, because
 * bare TurboJPEG round trips share its loop as a yardstick.
 */
#include "media/ALAssetsLibrary.h"
#include "media/AssetCache.h"
#include "media/HKFileUtility.h"
#include "media/ImageScaler.h"
#include "media/JpegCodec.h"
#include "media/VideoFrameGrab.h"
#include "platform/Log.h"
#include "platform/SharedServices.h"

#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A data home of its own for each benchmark, removed afterwards.
class ScratchDataHome {
public:
    // Members are initialised before this body runs, so scope_ already has services_ when the
    // folders and the screen are filled in here.
    explicit ScratchDataHome(platform::Screen screen = {})
    {
        // mkdtemp rewrites the six X characters in place, so root_ can take the string only after
        // the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "media-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            root_ = pattern;
        services_.folders.documents = root_ / "fieldcompass";
        services_.screen = screen;
    }
    ~ScratchDataHome()
    {
        // The error_code overload reports a failed removal instead of throwing, which a destructor
        // must not do. The scope is still in place here, as members go only after this body.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

private:
    fs::path root_;
    // Must stay declared before scope_, which is built from it and has to be destroyed first.
    platform::Services services_;
    platform::SharedServicesScope scope_{services_};
};

std::vector<uint8_t> readBytes(const std::string& path)
{
    // Stream buffer iterators copy raw bytes and skip no whitespace. A file that does not open
    // gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fixture(const char* name)
{
    const std::string path = std::string(FIXTURES_DIR) + "/media/" + name;
    // Checked here because readBytes would turn a missing file into an empty photo without a word.
    if (!std::filesystem::is_regular_file(path))
        throw std::runtime_error("missing fixture " + path);
    return path;
}

// A stamped-photo stand-in: a recorded photo brought to the size and encoded
// at full quality, as the camera hands it over.
std::vector<uint8_t> photoOfSize(int32_t width, int32_t height)
{
    // Picks the recording of the same orientation: 750x1334 starts from the portrait photo,
    // 4000x3000 from the landscape one, as would a square.
    const char* source = width < height ? "photo-portrait-1200x1800.jpg" : "photo-landscape-1800x1200.jpg";
    const auto decoded = JpegCodec::decode(readBytes(fixture(source)));
    const auto sized = ImageScaler::scale(*decoded, width, height, 1);
    return *JpegCodec::encode(*sized, 100);
}

void silenceLog()
{
    platform::setLogSink([](const std::string&) {});
}

void BM_ListLibrary(benchmark::State& state)
{
    ScratchDataHome home;
    const fs::path folder = HKFileUtility::getLocalLibraryPath();
    const int64_t items = state.range(0);
    for (int64_t i = 0; i < items; ++i) {
        // Every fourth item is a movie, so 10,000 items make 2,500 movies and 7,500 photos.
        // Counting up the number keeps the names distinct.
        const std::string name = std::to_string(1700000000 + i) + ".123456" + (i % 4 == 0 ? ".m4v" : ".jpeg");
        std::ofstream(folder / name).put('x');
        // The folder holds two files per item, but the size check in the loop expects one asset
        // per item, so a thumbnail must not be listed as an asset.
        std::ofstream(folder / (name + ".thumb")).put('t');
    }
    for (auto _ : state) {
        uint64_t photos = 0, videos = 0;
        auto assets = HKFileUtility::getLocalLibraryAssets([&](uint64_t p, uint64_t v) {
            photos = p;
            videos = v;
        });
        benchmark::DoNotOptimize(assets);
        if (assets.size() != size_t(items))
            state.SkipWithError("listing lost items");
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_ListLibrary)->Arg(10000)->Unit(benchmark::kMillisecond);

// TurboJPEG alone, decode and encode at quality 100: once through packed RGB
// (the usual round trip) and once through the YCbCr planes (the round trip
// the store itself makes).
class BareTurboJpeg {
public:
    explicit BareTurboJpeg(const std::vector<uint8_t>& photo)
        : photo_(photo), decoder_(tjInitDecompress()), encoder_(tjInitCompress())
    {
        // The header gives the size and subsampling from which both buffers are allocated once,
        // keeping that allocation out of the timed round trips.
        int colorspace = 0;
        tjDecompressHeader3(decoder_, photo_.data(), photo_.size(), &width_, &height_, &subsampling_, &colorspace);
        rgb_.resize(size_t(width_) * height_ * 3);
        // The 1 means rows without padding and must match the 1 passed in planarRoundTrip, or the
        // planes would not fit the buffer's layout.
        yuv_.resize(tjBufSizeYUV2(width_, 1, height_, subsampling_));
    }
    ~BareTurboJpeg()
    {
        tjDestroy(decoder_);
        tjDestroy(encoder_);
    }

    void rgbRoundTrip()
    {
        tjDecompress2(decoder_, photo_.data(), photo_.size(), rgb_.data(), width_, 0, height_, TJPF_RGB, 0);
        // A null buffer makes TurboJPEG allocate the output itself, so it has to be released with
        // tjFree.
        unsigned char* out = nullptr;
        unsigned long size = 0;
        tjCompress2(encoder_, rgb_.data(), width_, 0, height_, TJPF_RGB, &out, &size, TJSAMP_420, 100, 0);
        tjFree(out);
    }

    void planarRoundTrip()
    {
        tjDecompressToYUV2(decoder_, photo_.data(), photo_.size(), yuv_.data(), width_, 1, height_, 0);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        // Passes on the photo's own subsampling, so the planes go from decoder to encoder without
        // colour conversion or chroma resampling. The RGB trip does both kinds of work and always
        // encodes 4:2:0.
        tjCompressFromYUV(encoder_, yuv_.data(), width_, 1, height_, subsampling_, &out, &size, 100, 0);
        tjFree(out);
    }

private:
    // Only a reference: the photo's vector must outlive this object.
    const std::vector<uint8_t>& photo_;
    tjhandle decoder_;
    tjhandle encoder_;
    int width_ = 0, height_ = 0, subsampling_ = 0;
    std::vector<uint8_t> rgb_, yuv_;
};

double secondsSince(std::chrono::steady_clock::time_point& mark)
{
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - mark).count();
    // The same reading ends one interval and starts the next, so consecutive calls leave no gap
    // between them.
    mark = now;
    return seconds;
}

// The whole photo store: decode, scaling on the small screen, encode at full
// quality, thumbnail, both files written (flushed to the disk) and published.
// The bare round trips run in the same loop, so the ratios hold under a
// changing machine load.
void BM_StorePhoto(benchmark::State& state)
{
    ScratchDataHome home(state.range(2) ? platform::Screen{320, 568, 2} : platform::Screen{});
    silenceLog();
    const std::vector<uint8_t> photo = photoOfSize(int32_t(state.range(0)), int32_t(state.range(1)));
    BareTurboJpeg bare(photo);
    AssetCache cache;
    double store = 0, rgb = 0, planar = 0;
    for (auto _ : state) {
        auto mark = std::chrono::steady_clock::now();
        // Read right after the call, so the callback has to run before
        // saveLocalRepositoryImageData returns; a later result would count as a failure.
        bool stored = false;
        ALAssetsLibrary(cache).saveLocalRepositoryImageData(
            photo, 0, [&](const std::optional<MediaError>& error) { stored = !error; });
        const double seconds = secondsSince(mark);
        // Only the store's time is reported for the iteration. The same mark then runs on to time
        // the two bare round trips.
        state.SetIterationTime(seconds);
        store += seconds;
        if (!stored)
            state.SkipWithError("store failed");
        bare.rgbRoundTrip();
        rgb += secondsSince(mark);
        bare.planarRoundTrip();
        planar += secondsSince(mark);
        // Comes after the last reading of the clock, so the deletion is in none of the sums.
        HKFileUtility::deleteAssetWithPath(*cache.lastAssetPath());
    }
    const double runs = double(state.iterations());
    state.counters["bare_rgb_ms"] = rgb / runs * 1000;
    state.counters["bare_planar_ms"] = planar / runs * 1000;
    // Ratios of total times: 3 s of storing against 2 s of RGB round trips gives 1.5, whatever the
    // number of runs.
    state.counters["vs_rgb"] = store / rgb;
    state.counters["vs_planar"] = store / planar;
    platform::setLogSink({});
}
BENCHMARK(BM_StorePhoto)
    ->ArgNames({"w", "h", "568screen"})
    ->Args({750, 1334, 0})
    ->Args({4000, 3000, 0})
    ->Args({750, 1334, 1})
    ->Args({4000, 3000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Frame grab at 1 s (nearest key frame) and its quality-20 JPEG.
void BM_VideoThumbnail(benchmark::State& state, const char* movie)
{
    const std::string path = fixture(movie);
    for (auto _ : state) {
        auto frame = VideoFrameGrab::keyFrameNear(path, 1.0);
        if (!frame) {
            state.SkipWithError("no frame");
            // SkipWithError does not leave a range-for loop by itself, and the encode below needs
            // a frame.
            break;
        }
        auto encoded = JpegCodec::encode(*frame, 20);
        benchmark::DoNotOptimize(encoded);
    }
}
BENCHMARK_CAPTURE(BM_VideoThumbnail, h264_1080x720, "video-h264-aac-1s-1080x720.mp4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VideoThumbnail, h264_320x240, "video-h264-aac-15s-320x240.mp4")->Unit(benchmark::kMillisecond);

}  // namespace
