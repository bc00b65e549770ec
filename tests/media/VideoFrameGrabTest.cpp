#include "media/VideoFrameGrab.h"

#include "MediaTestSupport.h"

using namespace mediatest;

namespace {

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
    for (const std::string& path : {fixture("photo-portrait-1200x1800.jpg"), fixture("PROVENANCE.md"),
                                    std::string(FIXTURES_DIR) + "/media/missing.m4v",
                                    std::string(FIXTURES_DIR) + "/media"})
        EXPECT_FALSE(VideoFrameGrab::keyFrameNear(path, 1.0).has_value()) << path;
}

}  // namespace
