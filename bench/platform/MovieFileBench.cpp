#include "camera/ffmpeg/FfmpegMovieEncoder.h"
#include "platform/camera/videofile/MovieDecoder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The largest movie the camera's file source takes, a few grey pictures,
// made once for the run.
const std::string& largestMovie()
{
    static const std::string path = [] {
        std::string folder = (fs::temp_directory_path() / "movie-file-bench-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            return std::string();
        const std::string movie = folder + "/8192x8192.mp4";
        std::string error;
        const auto encoder = ffmpegmovie::open({movie, 8192, 8192, std::nullopt, 2}, error);
        if (!encoder)
            return std::string();
        platform::VideoFrame grey = platform::VideoFrame::black(8192, 8192);
        std::fill(grey.pixels.begin(), grey.pixels.end(), uint8_t(100));
        for (int i = 0; i < 3; ++i)
            encoder->addFrame(grey, i / 30.0);
        return encoder->finish() ? movie : std::string();
    }();
    return path;
}

// The process's peak resident size since the last reset, in megabytes.
double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Ten pictures of the 8192x8192 movie, at its own size (as the camera's
// pipeline took them) or fitted into the 1280x720 preset (as it takes them
// now); the counters give the peak resident size above the start.
void BM_PlayTheLargestMovie(benchmark::State& state)
{
    const bool fitted = state.range(0) != 0;
    if (largestMovie().empty()) {
        state.SkipWithError("the movie could not be made");
        return;
    }
    for (auto _ : state) {
        resetPeak();
        const double before = peakMegabytes();
        std::string error;
        auto decoder = platform::MovieDecoder::open(largestMovie(), error);
        if (!decoder) {
            state.SkipWithError(error.c_str());
            return;
        }
        decoder->fitWithin(fitted ? 1280 : 8192, fitted ? 720 : 8192);
        for (int i = 0; i < 10; ++i)
            benchmark::DoNotOptimize(decoder->next({}, error));
        state.counters["picture_px"] = double(decoder->width()) * decoder->height();
        state.counters["peak_MB"] = peakMegabytes() - before;
    }
}
BENCHMARK(BM_PlayTheLargestMovie)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
