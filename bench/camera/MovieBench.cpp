#include "NightVisionChain.h"
#include "camera/MovieEncoder.h"
#include "camera/MovieWriter.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A folder of its own for each benchmark, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "camera-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            root_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string file(const char* name) const { return (root_ / name).string(); }

private:
    fs::path root_;
};

// A second of a night scene as the filters leave it: a dark gradient, a
// bright bar that moves, and sensor noise, so the encoder has real work.
std::vector<platform::SharedFrame> nightScene(int32_t width, int32_t height)
{
    std::mt19937 random(3);
    std::vector<platform::SharedFrame> frames;
    for (int i = 0; i < 30; ++i) {
        platform::VideoFrame frame = platform::VideoFrame::black(width, height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* p = frame.row(y) + 4 * x;
                // The bar is centred on column i * width / 30 and reaches less than width / 20 to
                // either side: at width 1280, frame 15 lights columns 577 to 703.
                const bool bar = std::abs(x - (i * width / 30)) < width / 20;
                // The background rises from 20 in the top row to 79 in the last of 720. The
                // brightest value is 200 + 15 = 215, so no channel wraps.
                const int base = bar ? 200 : 20 + 60 * y / height;
                const int noise = int(random() % 16);
                p[0] = uint8_t(base / 3 + noise);
                p[1] = uint8_t(base + noise);
                p[2] = uint8_t(base / 4 + noise);
            }
        frames.push_back(std::make_shared<const platform::VideoFrame>(std::move(frame)));
    }
    return frames;
}

long residentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The first two fields are total and resident size, counted in pages; with 4096-byte pages,
    // 1000 resident pages give 4000 kilobytes.
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Encoding alone on the writer's two threads, as fast as it goes.
void BM_Encode720p(benchmark::State& state)
{
    ScratchFolder folder;
    const auto frames = nightScene(1280, 720);
    std::string error;
    auto encoder = MovieEncoder::open({folder.file("bench.m4v"), 1280, 720, std::nullopt, 2}, error);
    if (!encoder) {
        state.SkipWithError(error.c_str());
        return;
    }
    int64_t index = 0;
    for (auto _ : state) {
        // Pictures repeat after 30 but the time in seconds keeps rising: index 45 sends picture 15
        // again, stamped 1.5.
        encoder->addFrame(*frames[std::size_t(index % 30)], double(index) / 30);
        ++index;
    }
    encoder->finish();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Encode720p)->UseRealTime()->Unit(benchmark::kMillisecond);

// A minute of recording at 720p and 30 frames per second with stereo sound,
// paced as the camera delivers; the resident size is read every 10 seconds.
void BM_RecordAMinute720p(benchmark::State& state)
{
    ScratchFolder folder;
    const auto frames = nightScene(1280, 720);
    const AudioFormat stereo{48000, 2};
    for (auto _ : state) {
        MovieWriter writer(folder.file("minute.m4v"), 1280, 720, stereo);
        if (!writer.startRecording()) {
            state.SkipWithError(writer.error().value_or("").c_str());
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const long before = residentKilobytes();
        long highest = before;
        long after10s = 0;
        for (int i = 0; i < 30 * 60; ++i) {
            // Each due time is counted from the start, not from the previous frame, so a late
            // wake-up does not delay the rest. Frame 300 is due at exactly 10 seconds.
            const auto due = start + std::chrono::microseconds(int64_t(i) * 1'000'000 / 30);
            std::this_thread::sleep_until(due);
            auto frame = std::make_shared<platform::VideoFrame>(*frames[std::size_t(i % 30)]);
            frame->time = platform::RunLoop::TimePoint{} + (due - start);
            writer.newFrame(frame);
            // At 48000 samples a second, one thirtieth of a second is 1600 samples, times two
            // channels.
            writer.appendAudio({stereo, std::vector<float>(1600 * 2, 0.1f), frame->time});
            // True after each 300 frames, so six times in the minute; the first, at i = 299, also
            // becomes the 10-second baseline for the growth figure.
            if (i % 300 == 299) {
                highest = std::max(highest, residentKilobytes());
                if (i == 299)
                    after10s = residentKilobytes();
            }
        }
        bool done = false;
        std::mutex mutex;
        std::condition_variable finished;
        writer.finishRecording([&](std::optional<std::string>) {
            std::lock_guard lock(mutex);
            done = true;
            // Notified with the mutex still held, so the waiting thread cannot wake, leave the
            // scope and destroy the condition variable during this call. If the callback has
            // already run, the wait returns at once.
            finished.notify_all();
        });
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
        state.counters["rss_start_MB"] = double(before) / 1024;
        state.counters["rss_10s_MB"] = double(after10s) / 1024;
        state.counters["rss_peak_MB"] = double(highest) / 1024;
        state.counters["growth_10s_to_60s_MB"] = double(highest - after10s) / 1024;
        state.counters["dropped"] = double(writer.droppedFrames());
        state.counters["movie_s"] = writer.duration();
    }
}
BENCHMARK(BM_RecordAMinute720p)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The pictures and the duration of a movie file as a player reads them.
struct MovieFacts {
    int frames = 0;
    double seconds = 0;
};

MovieFacts factsOf(const std::string& path)
{
    MovieFacts facts;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return facts;
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (video >= 0) {
            const AVStream* stream = input->streams[video];
            facts.seconds = double(stream->duration) * av_q2d(stream->time_base);
            AVPacket* packet = av_packet_alloc();
            while (packet && av_read_frame(input, packet) >= 0) {
                facts.frames += packet->stream_index == video;
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
    }
    avformat_close_input(&input);
    return facts;
}

// A minute of recording at 720p and 29.97 frames per second as the camera
// screen makes it: each frame through the night-vision chain on its four
// threads (zoom and gain at work), the chain's result to the writer and its
// two encoder threads. Counts the frames the writer dropped and those
// missing from the file, and how far the movie's duration is from the
// recording's, in frames.
void BM_RecordAMinute720pThroughTheCamera(benchmark::State& state)
{
    ScratchFolder folder;
    const auto frames = nightScene(1280, 720);
    const AudioFormat stereo{48000, 2};
    constexpr double kRate = 30000.0 / 1001;
    constexpr int kFrames = int(60 * kRate);
    for (auto _ : state) {
        camerabench::Chain chain(4);
        const std::string path = folder.file("minute-camera.m4v");
        auto writer = std::make_shared<MovieWriter>(path, 1280, 720, stereo);
        if (!writer->startRecording()) {
            state.SkipWithError(writer->error().value_or("").c_str());
            return;
        }
        chain.group.addTarget(writer);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            const auto due = start + std::chrono::microseconds(std::llround(i * 1e6 / kRate));
            std::this_thread::sleep_until(due);
            auto frame = std::make_shared<platform::VideoFrame>(*frames[std::size_t(i % 30)]);
            frame->time = platform::RunLoop::TimePoint{} + (due - start);
            chain.group.newFrame(frame);
            writer->appendAudio({stereo, std::vector<float>(1602 * 2, 0.1f), frame->time});
        }
        const double recorded = kFrames / kRate;
        bool done = false;
        std::mutex mutex;
        std::condition_variable finished;
        writer->finishRecording([&](std::optional<std::string>) {
            std::lock_guard lock(mutex);
            done = true;
            finished.notify_all();
        });
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done; });
        }
        chain.group.removeAllTargets();
        const MovieFacts movie = factsOf(path);
        state.counters["dropped"] = double(writer->droppedFrames());
        state.counters["missing"] = double(kFrames - movie.frames);
        state.counters["movie_s"] = movie.seconds;
        state.counters["duration_error_frames"] = (movie.seconds - recorded) * kRate;
    }
}
BENCHMARK(BM_RecordAMinute720pThroughTheCamera)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
