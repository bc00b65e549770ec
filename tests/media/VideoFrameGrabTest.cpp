#include "FolderTraps.h"
#include "MediaTestSupport.h"
#include "media/VideoFrameGrab.h"
#include "tests/support/TemporaryDirectory.h"

#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

using namespace mediatest;

namespace {

// Whether each grab at 1 s gave a picture, none for a grab still running
// when the guard ran out. Each runs on a thread of its own, so that a grab
// that never returns fails the test instead of hanging it; the guard is far
// beyond any real grab and measures nothing.
std::vector<std::optional<bool>> grabGuarded(const std::vector<fs::path>& paths)
{
    struct Outcome {
        std::mutex lock;
        std::condition_variable finished;
        std::vector<std::optional<bool>> gotPicture;
        size_t done = 0;
    };
    const auto outcome = std::make_shared<Outcome>();
    outcome->gotPicture.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        std::thread([outcome, path = paths[i].string(), i] {
            const bool got = VideoFrameGrab::keyFrameNear(path, 1.0).has_value();
            std::lock_guard hold(outcome->lock);
            outcome->gotPicture[i] = got;
            ++outcome->done;
            outcome->finished.notify_all();
        }).detach();
    std::unique_lock hold(outcome->lock);
    outcome->finished.wait_for(hold, std::chrono::seconds(60), [&] { return outcome->done == paths.size(); });
    return outcome->gotPicture;
}

// The 15-second movie has key frames at 0, 4.17, 8.33 and 12.5 seconds.
TEST(VideoFrameGrabTest, TakesTheNearestKeyFrameOnEitherSide)
{
    const std::string movie = fixture("video-h264-aac-15s-320x240.mp4");
    const auto start = VideoFrameGrab::keyFrameNear(movie, 0);
    const auto second = VideoFrameGrab::keyFrameNear(movie, 4.167);
    ASSERT_TRUE(start && second);
    EXPECT_NE(start->planes, second->planes);
    EXPECT_EQ(VideoFrameGrab::keyFrameNear(movie, 1.0)->planes, start->planes);
    EXPECT_EQ(VideoFrameGrab::keyFrameNear(movie, 3.0)->planes, second->planes);
    EXPECT_EQ(VideoFrameGrab::keyFrameNear(movie, 5.0)->planes, second->planes);
}

TEST(VideoFrameGrabTest, MovieShorterThanTheTimeGivesItsLastKeyFrame)
{
    const auto frame = VideoFrameGrab::keyFrameNear(fixture("video-h264-aac-1s-1080x720.mp4"), 1.0);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ((PixelSize{frame->pixelWidth, frame->pixelHeight}), (PixelSize{1080, 720}));
}

TEST(VideoFrameGrabTest, FilesWithoutVideoGiveNone)
{
    for (const std::string& path :
         {fixture("photo-portrait-1200x1800.jpg"), fixture("PROVENANCE.md"),
          std::string(FIXTURES_DIR) + "/media/missing.m4v", std::string(FIXTURES_DIR) + "/media"})
        EXPECT_FALSE(VideoFrameGrab::keyFrameNear(path, 1.0).has_value()) << path;
}

TEST(VideoFrameGrabTest, WhatIsNoMovieGivesNoneAndReturns)
{
    const testsupport::TemporaryDirectory folder("frame-grab");
    std::vector<fs::path> paths = placeTraps(folder.path());

    // Regular files that are no movie: a large hole of zeros, and noise.
    paths.push_back(folder.path() / "zeros.m4v");
    writeBytes(paths.back(), "");
    fs::resize_file(paths.back(), uintmax_t(1) << 30);
    paths.push_back(folder.path() / "noise.m4v");
    std::mt19937 noise(7);
    std::string bytes(size_t(8) << 20, '\0');
    for (char& byte : bytes)
        byte = char(noise());
    writeBytes(paths.back(), bytes);

    const std::vector<std::optional<bool>> outcomes = grabGuarded(paths);
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(outcomes[i], std::optional(false)) << paths[i] << (outcomes[i] ? "" : " never returned");
}

TEST(VideoFrameGrabTest, GrabGivesUpWhenItsLimitsRunOut)
{
    const std::string movie = fixture("video-h264-aac-15s-320x240.mp4");
    const VideoFrameGrab::Limits generous;
    ASSERT_TRUE(VideoFrameGrab::keyFrameNear(movie, 1.0, generous).has_value());
    const VideoFrameGrab::Limits noTime{std::chrono::seconds(0), generous.bytes};
    EXPECT_FALSE(VideoFrameGrab::keyFrameNear(movie, 1.0, noTime));
    EXPECT_FALSE(VideoFrameGrab::keyFrameNear(movie, 1.0, {generous.time, 4096}));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(VideoFrameGrab::keyFrameNear(movie, 1.0, generous, stop.get_token()));
}

}  // namespace
