/*
 * Records generated pictures and tones with MovieWriter into a temporary folder and reads the
 * movie back with FFmpeg, so the checks rest on the file as well as on the writer's own account.
 * recordASecond() and recordABurst() feed a writer, finish() waits for its callback, and probe()
 * then opens the result; probing has to come after finishing. Other tests cover failed starts,
 * finishing without a start, frames dropped from the queue and the sizes MovieFrameSize picks.
 */
#include "CameraTestFrames.h"
#include "camera/MovieFrameSize.h"
#include "camera/MovieWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cmath>
#include <future>

using namespace cameratest;
using namespace std::chrono_literals;

namespace {

// What FFmpeg reads back from a movie file.
struct MovieInfo {
    // Set once FFmpeg has both opened the file and read its stream information. While it is false
    // the other fields hold their start values and say nothing about the movie.
    bool opened = false;
    std::string container;
    int width = 0, height = 0;
    int64_t videoFrames = 0;
    double videoSeconds = 0;
    int audioStreams = 0;
    AVCodecID audioCodec = AV_CODEC_ID_NONE;
    int audioRate = 0, audioChannels = 0;
    double audioSeconds = 0;
};

MovieInfo probe(const std::string& path)
{
    MovieInfo info;
    AVFormatContext* input = nullptr;
    // A failed open leaves no context behind, so there is nothing to close on this way out.
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return info;
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        info.opened = true;
        // FFmpeg has one name for a family of formats, such as "mov,mp4,m4a,3gp,3g2,mj2", so a
        // caller looks for a part of it.
        info.container = input->iformat->name;
        for (unsigned i = 0; i < input->nb_streams; ++i) {
            const AVStream* stream = input->streams[i];
            const AVCodecParameters* codec = stream->codecpar;
            // Durations count in the stream's own time base: 90000 ticks of 1/90000 make one
            // second.
            const double seconds = double(stream->duration) * av_q2d(stream->time_base);
            // A video stream in another codec is passed over and leaves size and frame count at 0,
            // so the checks on those also prove H.264.
            if (codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->codec_id == AV_CODEC_ID_H264) {
                info.width = codec->width;
                info.height = codec->height;
                info.videoFrames = stream->nb_frames;
                info.videoSeconds = seconds;
            } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
                ++info.audioStreams;
                info.audioCodec = codec->codec_id;
                info.audioRate = codec->sample_rate;
                info.audioChannels = codec->ch_layout.nb_channels;
                info.audioSeconds = seconds;
            }
        }
    }
    // This frees the streams too, so everything wanted has to be copied into `info` before it.
    avformat_close_input(&input);
    return info;
}

const AudioFormat kStereo48k{48000, 2};

// A second of camera frames at 30 per second from `start`, 640x480 with a
// moving bar, and, with `sound`, a second of a 440 Hz tone in 1024-frame
// buffers beside them.
void recordASecond(MovieWriter& writer, bool sound)
{
    // Starting well away from zero shows that the writer counts its duration from the first frame
    // and not from the clock's origin.
    const auto start = platform::RunLoop::TimePoint{} + 100s;
    for (int i = 0; i < 30; ++i) {
        platform::VideoFrame frame = frameOf(640, 480, [i](int x, int y) {
            return Pixel{(x + 8 * i) % 256, y % 256, 90, 255};
        });
        frame.time = start + std::chrono::microseconds(1'000'000 * i / 30);
        writer.newFrame(shared(std::move(frame)));
        if (!sound)
            continue;
        // Sound keeps pace with the pictures.
        for (int buffer = i * 48000 / 30 / 1024; buffer < (i + 1) * 48000 / 30 / 1024; ++buffer) {
            // A picture spans 1600 sound frames, and the integer divisions hand out whole buffers:
            // picture 0 gets buffer 0, picture 1 gets 1 and 2, picture 2 gets 3. Each range begins
            // where the last one ended, 46 buffers in all. The product needs 64 bits, as buffer 45
            // gives 46'080'000'000 before the division.
            const auto offset = std::chrono::microseconds(int64_t(buffer) * 1024 * 1'000'000 / 48000);
            AudioSamples samples{kStereo48k, {}, start + offset};
            for (int n = 0; n < 1024; ++n) {
                // The phase follows the sample's number in the whole recording, so the tone does
                // not jump between buffers. The value goes in twice, once for each of the two
                // interleaved channels.
                const float value = 0.5f * std::sin(float(buffer * 1024 + n) * 440 * 6.2831853f / 48000);
                samples.samples.insert(samples.samples.end(), {value, value});
            }
            writer.appendAudio(std::move(samples));
        }
    }
}

std::optional<std::string> finish(MovieWriter& writer)
{
    // Turns the callback into a plain wait, so the file can be probed once this returns. The
    // callback must come exactly once: without it the wait has no end, and a second set_value()
    // would throw.
    std::promise<std::optional<std::string>> finished;
    writer.finishRecording([&](std::optional<std::string> error) { finished.set_value(error); });
    return finished.get_future().get();
}

TEST(MovieWriterTest, RecordsH264WithAacInAnMp4AtTheWritersSize)
{
    testsupport::TemporaryDirectory folder;
    const std::string path = (folder.path() / "Movie.m4v").string();
    MovieWriter writer(path, 320, 240, kStereo48k);
    ASSERT_TRUE(writer.startRecording()) << writer.error().value_or("");
    recordASecond(writer, true);
    EXPECT_EQ(finish(writer), std::nullopt);

    EXPECT_EQ(writer.droppedFrames(), 0u);
    // Thirty frames have 29 gaps of 1/30 second between them. The file's video lasts the full
    // second because the last frame is shown for its time too.
    EXPECT_NEAR(writer.duration(), 29.0 / 30, 1e-5) << "from the first frame to the last";
    const MovieInfo movie = probe(path);
    ASSERT_TRUE(movie.opened);
    EXPECT_NE(movie.container.find("mp4"), std::string::npos);
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 240);
    EXPECT_EQ(movie.videoFrames, 30);
    EXPECT_NEAR(movie.videoSeconds, 1.0, 0.04);
    EXPECT_EQ(movie.audioStreams, 1);
    EXPECT_EQ(movie.audioCodec, AV_CODEC_ID_AAC);
    EXPECT_EQ(movie.audioRate, 48000);
    EXPECT_EQ(movie.audioChannels, 2);
    // The 46 whole buffers make 0.981 seconds, which the tolerance has to allow for.
    EXPECT_NEAR(movie.audioSeconds, 1.0, 0.05);
}

TEST(MovieWriterTest, WithoutAnAudioFormatTheMovieHasNoSoundTrack)
{
    testsupport::TemporaryDirectory folder;
    const std::string path = (folder.path() / "Movie.m4v").string();
    MovieWriter writer(path, 640, 480);
    ASSERT_TRUE(writer.startRecording());
    recordASecond(writer, true);  // sound offered all the same
    // Finishing without an error shows that unwanted sound is ignored and does not make the
    // recording fail.
    EXPECT_EQ(finish(writer), std::nullopt);
    const MovieInfo movie = probe(path);
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.width, 640);
    EXPECT_EQ(movie.videoFrames, 30);
    EXPECT_EQ(movie.audioStreams, 0);
}

// `count` frames of `width` x `height` at 29.97 a second, handed over as
// fast as they come.
void recordABurst(MovieWriter& writer, int count, int32_t width, int32_t height)
{
    const platform::SharedFrame picture = shared(uniformFrame(width, height, {40, 90, 200, 255}));
    for (int i = 0; i < count; ++i) {
        // Each frame is a copy of its own, since earlier ones may still wait in the writer's queue
        // while the next one gets its time.
        auto frame = std::make_shared<platform::VideoFrame>(*picture);
        frame->time = platform::RunLoop::TimePoint{} + std::chrono::microseconds(int64_t(i) * 1'001'000 / 30);
        writer.newFrame(frame);
    }
}

TEST(MovieWriterTest, TheMovieLastsUntilTheEndOfItsLastFrame)
{
    testsupport::TemporaryDirectory folder;
    const std::string path = (folder.path() / "Movie.m4v").string();
    MovieWriter writer(path, 320, 240);
    ASSERT_TRUE(writer.startRecording());
    recordABurst(writer, 30, 320, 240);
    EXPECT_EQ(finish(writer), std::nullopt);
    ASSERT_EQ(writer.droppedFrames(), 0u) << "a second of frames fits the queue";
    const MovieInfo movie = probe(path);
    EXPECT_EQ(movie.videoFrames, 30);
    // The last frame starts at 29 · 1.001 / 30 = 0.968 seconds and lasts 0.033 more. The tolerance
    // is far below one frame, so a movie ending at the last frame's start would fail here.
    EXPECT_NEAR(movie.videoSeconds, 30 * 1.001 / 30, 0.001);
}

// The encoder cannot make 720p pictures as fast as a burst hands them over.
TEST(MovieWriterTest, FramesBeyondTheQueueAreDroppedAndTheLogSaysHowMany)
{
    testsupport::LogCapture log;
    testsupport::TemporaryDirectory folder;
    const std::string path = (folder.path() / "Movie.m4v").string();
    MovieWriter writer(path, 1280, 720);
    ASSERT_TRUE(writer.startRecording());
    // Small pictures are quick to copy and hand over, while the writer still has to encode each
    // accepted one at 1280x720.
    recordABurst(writer, 300, 64, 36);
    EXPECT_EQ(finish(writer), std::nullopt);
    // Read after finishing, when no more frames can be dropped. The log must give this same
    // number, and the file must hold all the other frames.
    const uint64_t dropped = writer.droppedFrames();
    ASSERT_GT(dropped, 0u);
    EXPECT_TRUE(log.contains("Movie writer: dropped " + std::to_string(dropped) +
                             " of 300 frames, which the encoder could not keep up with"));
    EXPECT_EQ(probe(path).videoFrames, int64_t(300 - dropped));
}

TEST(MovieWriterTest, FailuresAreReportedNotThrown)
{
    testsupport::TemporaryDirectory folder;
    struct Case {
        const char* name;
        std::string path;
        int32_t width, height;
        std::optional<AudioFormat> audio;
    };
    const Case cases[] = {
        {"folder missing", (folder.path() / "missing" / "Movie.m4v").string(), 320, 240, std::nullopt},
        {"a folder in the way", folder.path().string(), 320, 240, std::nullopt},
        {"odd size", (folder.path() / "odd.m4v").string(), 321, 240, std::nullopt},
        {"no sound channels", (folder.path() / "mute.m4v").string(), 320, 240, AudioFormat{48000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter writer(c.path, c.width, c.height, c.audio);
        EXPECT_FALSE(writer.startRecording());
        ASSERT_TRUE(writer.error());
        // A frame offered after a failed start must neither throw nor begin a recording: the
        // duration stays 0, and finishing gives the same error as the start did.
        writer.newFrame(shared(uniformFrame(2, 2, {1, 2, 3, 255})));
        EXPECT_EQ(finish(writer), writer.error());
        EXPECT_EQ(writer.duration(), 0);
    }
}

TEST(MovieWriterTest, FinishingBeforeTheStartSaysSo)
{
    testsupport::TemporaryDirectory folder;
    MovieWriter writer((folder.path() / "Movie.m4v").string(), 320, 240);
    // Finishing has to give an error here. The missing file shows that constructing a writer does
    // not yet create anything at the path.
    EXPECT_TRUE(finish(writer));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Movie.m4v"));
}

TEST(MovieFrameSizeTest, PreviewSizeEvenedAndSmallerOnTheThirdIpad)
{
    struct Case {
        int32_t width, height;
        const char* machine;
        MovieFrameSize expected;
    };
    // Sides go down to an even number, 375 to 374 and 919.76 to 918, but 1 becomes 2 and not 0.
    // The iPad4,1 case has the same preview size as iPad3,4 and keeps it, so the machine name
    // makes the difference.
    const Case cases[] = {
        {750, 1334, "x86_64", {750, 1334}},    {1536, 2048, "iPad3,4", {918, 1226}},  // 919.76 and 1226.3, evened
        {1536, 2048, "iPad4,1", {1536, 2048}}, {375, 667, "aarch64", {374, 666}},    {1, 1, "x86_64", {2, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovieFrameSize::forPreview(c.width, c.height, c.machine), c.expected) << c.machine << " " << c.width;
}

}  // namespace
