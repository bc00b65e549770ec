/*
 * Runs the Qt movie player on a real parent widget: one test loads and stops a fixture movie, the
 * other destroys the parent before the player.
 */
#include "tests/support/FileText.h"
#include "ui/camera/GalleryQtVideoPlayer.h"

#include <gtest/gtest.h>

#include <QWidget>

// The media back-end (GStreamer, PulseAudio) keeps caches of its own for the
// life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgstreamer-1.0.so\nleak:libpulse.so\n";
}

TEST(GalleryQtVideoPlayerTest, LoadsAndLetsGoOfAMovieInItsView)
{
    QWidget parent;
    GalleryQtVideoPlayer player(&parent);
    EXPECT_EQ(player.view()->parentWidget(), &parent);

    const std::string movie = testsupport::fixturePath("media", "video-h264-aac-1s-1080x720.mp4");
    player.play(movie);
    EXPECT_EQ(player.path(), movie);
    player.togglePause();
    player.stop();
    EXPECT_EQ(player.path(), "");
    // With no movie loaded, a pause request must leave the path empty.
    player.togglePause();
    EXPECT_EQ(player.path(), "");
}

TEST(GalleryQtVideoPlayerTest, TheViewMayGoFirstWithItsParent)
{
    auto parent = std::make_unique<QWidget>();
    GalleryQtVideoPlayer player(parent.get());
    // Deleting the parent deletes its child view, so stop() runs without one.
    parent.reset();
    player.stop();
}
