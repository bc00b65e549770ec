/*
 * Plays movie files through VideoFileCameraSource on a loop whose clock the tests advance by hand.
 * Sources are two fixture clips, cut or damaged copies of them, and small grey movies encoded on
 * the spot. The tests follow the pictures from the decoder to the frame handler: their pace, their
 * size under a preset, the return to the start, and what happens with a stop or with a file that
 * is no movie.
 */
#include "camera/ffmpeg/FfmpegMovieEncoder.h"
#include "platform/ManualRunLoop.h"
#include "platform/camera/videofile/VideoFileCameraSource.h"
#include "tests/platform/camera/FrameCollector.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using platform::CameraPosition;
using platform::CapturePreset;
using platform::VideoFileCameraSource;
using testsupport::FrameCollector;

const std::string kLongClip = FIXTURES_DIR "/media/video-h264-aac-15s-320x240.mp4";
const std::string kShortClip = FIXTURES_DIR "/media/video-h264-aac-1s-1080x720.mp4";

std::string bytesOf(const std::string& path)
{
    // Binary mode keeps each byte as it is, which the cuts at exact offsets below depend on.
    std::ifstream in(path, std::ios::binary);
    // The empty braces are the iterator for the end of the stream; a file that cannot be opened
    // gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

void write(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a camera opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A few grey pictures of the size, as an H.264 movie.
std::string writeMovie(const std::filesystem::path& folder, int32_t width, int32_t height)
{
    // The name holds only the size, so a second movie of the same size in one folder replaces the
    // first.
    const std::string path = (folder / (std::to_string(width) + "x" + std::to_string(height) + ".mp4")).string();
    std::string error;
    const auto encoder = ffmpegmovie::open({path, width, height, std::nullopt, 1}, error);
    EXPECT_TRUE(encoder) << error;
    // EXPECT_TRUE does not leave the function, so a missing encoder has to be caught before it is
    // used.
    if (!encoder)
        return path;
    platform::VideoFrame grey = platform::VideoFrame::black(width, height);
    // Fills all four channels with 128, which leaves a clear margin over the mean level of 100
    // that the size test asks for.
    std::fill(grey.pixels.begin(), grey.pixels.end(), uint8_t(128));
    // Timestamps are in seconds: 0, 1/30 and 2/30.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(encoder->addFrame(grey, i / 30.0)) << encoder->error();
    // The file has to be finished before it is played, as an MP4 needs its index to be readable.
    EXPECT_TRUE(encoder->finish()) << encoder->error();
    return path;
}

// The camera is declared after the loop and the collector and so is destroyed before them, while
// its handler still has somewhere to deliver.
struct Playing {
    platform::ManualRunLoop loop;
    FrameCollector frames;
    VideoFileCameraSource camera;

    explicit Playing(const std::string& path) : camera(loop, path, CapturePreset::High, CameraPosition::Back)
    {
        camera.setFrameHandler(frames.handler());
        camera.startCameraCapture();
    }

    platform::SharedFrame nextFrame()
    {
        // The step is the interval the camera reports for its movie, so one call moves the clock
        // by one picture at whatever rate the clip has.
        loop.advance(camera.frameInterval());
        return frames.waitForFrameAt(loop.now());
    }
};

TEST(VideoFileCamera, PlaysTheMoviesPicturesOnTheLoopsClock)
{
    Playing movie(kLongClip);
    ASSERT_FALSE(movie.camera.failure());
    // Between 15 and 50 ms means a rate between 20 and about 67 pictures a second.
    EXPECT_GT(movie.camera.frameInterval(), std::chrono::milliseconds(15));
    EXPECT_LT(movie.camera.frameInterval(), std::chrono::milliseconds(50));
    const auto frame = movie.nextFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 320);
    EXPECT_EQ(frame->height, 240);
    EXPECT_GT(testsupport::meanLevel(*frame), 10) << "a picture, not black";
    EXPECT_EQ(movie.camera.activeFormat().width, 320);
}

TEST(VideoFileCamera, StartsAgainAfterTheLastPicture)
{
    Playing movie(kShortClip);
    ASSERT_FALSE(movie.camera.failure());
    const auto first = movie.nextFrame();
    ASSERT_TRUE(first);
    bool cameBack = false;
    // The clip is one second long; two seconds of frames go round once.
    const int frames = int(std::chrono::seconds(2) / movie.camera.frameInterval());
    // Counts from 1 because the first picture is already taken, and ends as soon as that picture
    // returns. With an interval of 40 ms two seconds would allow 50 pictures.
    for (int i = 1; i < frames && !cameBack; ++i) {
        const auto frame = movie.nextFrame();
        ASSERT_TRUE(frame) << i;
        // The pictures right after the first do not count: a clip that begins with a still would
        // repeat it without having gone round.
        cameBack = i > 2 && frame->pixels == first->pixels;
    }
    EXPECT_TRUE(cameBack);
    EXPECT_FALSE(movie.camera.failure());
}

TEST(VideoFileCamera, WhatIsNoMovieFailsWithoutAFrame)
{
    testsupport::TemporaryDirectory folder;
    const std::string shortClip = bytesOf(kShortClip);
    const std::string longClip = bytesOf(kLongClip);
    write(folder.path() / "text.mp4", "this is not a movie\n");
    write(folder.path() / "empty.mp4", "");
    write(folder.path() / "head.mp4", longClip.substr(0, 4096));          // its index is at the end
    write(folder.path() / "no-pictures.mp4", shortClip.substr(0, 2261));  // index, no data
    // Besides the four damaged files, a folder and a path that does not exist must fail in the
    // same way.
    for (const std::string& path : {(folder.path() / "text.mp4").string(), (folder.path() / "empty.mp4").string(),
                                    (folder.path() / "head.mp4").string(), (folder.path() / "no-pictures.mp4").string(),
                                    folder.path().string(), (folder.path() / "missing.mp4").string()}) {
        SCOPED_TRACE(path);
        Playing movie(path);
        std::optional<std::string> told;
        // Playing has already started capture in its constructor, so the failure must also reach a
        // handler that is set afterwards.
        movie.camera.setFailureHandler([&](const std::string& why) { told = why; });
        // Each round makes a picture due and then gives the failure up to five seconds to arrive;
        // the loop ends early once it is told.
        for (int i = 0; i < 5 && !told; ++i) {
            movie.loop.advance(std::chrono::milliseconds(40));
            movie.loop.runUntil([&] { return told.has_value(); }, std::chrono::seconds(5));
        }
        EXPECT_TRUE(told);
        EXPECT_FALSE(movie.camera.isRunning());
        EXPECT_EQ(movie.frames.count(), 0u);
    }
}

TEST(VideoFileCamera, ACutOffMoviePlaysWhatItHasAndGoesRound)
{
    testsupport::TemporaryDirectory folder;
    const std::string clip = bytesOf(kShortClip);
    // This clip has its index in front, as the cut at 2261 bytes above shows, so half of the file
    // keeps the index and a part of the pictures.
    write(folder.path() / "cut.mp4", clip.substr(0, clip.size() / 2));
    Playing movie((folder.path() / "cut.mp4").string());
    ASSERT_FALSE(movie.camera.failure());
    // Running out of data must lead back to the start, not to a failure, so every request up to
    // the fortieth has to bring a picture.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(movie.nextFrame()) << i;
}

// A movie larger than the preset costs the pipeline only the preset's size.
TEST(VideoFileCamera, PicturesComeNoLargerThanThePresetInTheMoviesShape)
{
    struct Case {
        int32_t width, height;
        CapturePreset preset;
        int32_t expectedWidth, expectedHeight;
    };
    // The shape is kept and the tighter side decides: 3000x600 shrinks by 1280 / 3000 to 1280x256,
    // and 1280x720 within 640x480 becomes 640x360. An upright movie gets the preset's box turned,
    // hence 720x1280, and 320x240 is not enlarged.
    const Case cases[] = {
        {2560, 1440, CapturePreset::High, 1280, 720},   {1440, 2560, CapturePreset::Preset1280x720, 720, 1280},
        {2560, 1440, CapturePreset::Photo, 1920, 1080}, {1280, 720, CapturePreset::Preset640x480, 640, 360},
        {3000, 600, CapturePreset::High, 1280, 256},    {320, 240, CapturePreset::Preset640x480, 320, 240},
    };
    testsupport::TemporaryDirectory folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Loop, collector and camera are new for each case, so no frame or preset carries over.
        platform::ManualRunLoop loop;
        FrameCollector frames;
        VideoFileCameraSource camera(loop, writeMovie(folder.path(), c.width, c.height), c.preset,
                                     CameraPosition::Back);
        ASSERT_FALSE(camera.failure());
        // The reduced size is already known before capture starts; the frame must then match it.
        EXPECT_EQ(camera.activeFormat().width, c.expectedWidth);
        EXPECT_EQ(camera.activeFormat().height, c.expectedHeight);
        camera.setFrameHandler(frames.handler());
        camera.startCameraCapture();
        loop.advance(camera.frameInterval());
        const auto frame = frames.waitForFrameAt(loop.now());
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, c.expectedWidth);
        EXPECT_EQ(frame->height, c.expectedHeight);
        EXPECT_GT(testsupport::meanLevel(*frame), 100) << "the picture, not black";
    }
}

TEST(VideoFileCamera, AnotherPresetResizesTheNextPicture)
{
    testsupport::TemporaryDirectory folder;
    Playing movie(writeMovie(folder.path(), 1280, 720));
    // Playing uses the High preset, which holds 1280x720, so the picture comes in its own size at
    // first.
    ASSERT_EQ(movie.nextFrame()->width, 1280);
    // Changed while capture runs: the very next picture has to be 640x360, without a restart.
    movie.camera.setCaptureSessionPreset(CapturePreset::Preset640x480);
    const auto frame = movie.nextFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 640);
    EXPECT_EQ(frame->height, 360);
}

// A stop ends the wait for a picture at once, and is no failure: the next
// request goes on playing.
TEST(VideoFileCamera, AStoppedPictureIsNoneAndPlayingGoesOn)
{
    std::string error;
    const auto decoder = platform::MovieDecoder::open(kLongClip, error);
    ASSERT_TRUE(decoder) << error;
    // An empty stop token has no source behind it and so can never ask for a stop.
    ASSERT_TRUE(decoder->next({}, error));
    std::stop_source stop;
    // The stop is requested before the call, so next() has to notice it on entry and return no
    // picture.
    stop.request_stop();
    EXPECT_FALSE(decoder->next(stop.get_token(), error));
    // The stop belongs to that one token: the decoder must not remember it, and later requests go
    // on giving pictures.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(decoder->next({}, error)) << error;

    // The same through the camera: stopping and starting again must bring a new frame and leave
    // failure() empty.
    Playing movie(kLongClip);
    ASSERT_TRUE(movie.nextFrame());
    movie.camera.stopCameraCapture();
    movie.camera.startCameraCapture();
    EXPECT_TRUE(movie.nextFrame());
    EXPECT_FALSE(movie.camera.failure());
}

}  // namespace
