/*
 * Checks that plugins are found in the build tree, opened through the entry point of their
 * back-end type, and refused in an orderly way when they cannot be used. openPlugin takes a
 * plugin's name and an entry point and gives a plain pointer, or null with a log line; loadPlugin
 * does the same for a back-end type, using that type's own entry point. A failure is logged a
 * single time, so the tests ask twice and then compare the captured log.
 */
#include "camera/MovieEncoder.h"
#include "media/ExifBackend.h"
#include "media/FfmpegBackend.h"
#include "platform/AudioBackend.h"
#include "platform/CameraBackend.h"
#include "platform/HttpBackend.h"
#include "platform/ManualRunLoop.h"
#include "platform/Plugins.h"
#include "tests/support/LogCapture.h"
#include "ui/camera/GalleryQtVideoPlayer.h"

#include <gtest/gtest.h>

namespace {

TEST(Plugins, TheBuildTreesProgramsLoadTheBuildTreesPlugins)
{
    EXPECT_EQ(platform::pluginFolder(), std::filesystem::path(BUILD_DIR) / "plugins");
}

TEST(Plugins, EachPluginAnswersItsEntryPoint)
{
    struct Case {
        const char* plugin;
        const char* entryPoint;
    };
    const Case cases[] = {
        {"camera-videofile", platform::CameraBackend::kEntryPoint},
        {"camera-v4l2", platform::CameraBackend::kEntryPoint},
        {"audio-pulse", platform::AudioBackend::kEntryPoint},
        {"http-curl", platform::HttpBackend::kEntryPoint},
        {"media-ffmpeg", FfmpegBackend::kEntryPoint},
        {"media-exiv2", ExifBackend::kEntryPoint},
        {"movie-ffmpeg", MovieEncoder::Backend::kEntryPoint},
        {"gallery-qtmultimedia", GalleryQtVideoPlayer::Backend::kEntryPoint},
    };
    testsupport::LogCapture log;
    for (const Case& c : cases) {
        const void* first = platform::openPlugin(c.plugin, c.entryPoint);
        EXPECT_NE(first, nullptr) << c.plugin;
        // Asking again gives the same back-end, not a second one.
        EXPECT_EQ(platform::openPlugin(c.plugin, c.entryPoint), first) << c.plugin;
    }
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST(Plugins, TheCameraPluginsMakeTheirBackEndsSources)
{
    platform::ManualRunLoop loop;
    for (const char* plugin : {"camera-videofile", "camera-v4l2"}) {
        const auto* backend = platform::loadPlugin<platform::CameraBackend>(plugin);
        ASSERT_NE(backend, nullptr) << plugin;
        // Opening a device that is not there still gives a camera object; the error is found in
        // failure(), which must name the path.
        const auto camera =
            backend->open(loop, "/dev/video-none", platform::CapturePreset::High, platform::CameraPosition::Back);
        // Ends the test on an empty failure, as the next check reads through it.
        ASSERT_TRUE(camera->failure()) << plugin;
        EXPECT_NE(camera->failure()->find("/dev/video-none"), std::string::npos) << *camera->failure();
    }
}

TEST(Plugins, AMissingPluginOrEntryPointIsNoneAndSaidOnce)
{
    testsupport::LogCapture log;
    EXPECT_EQ(platform::openPlugin("no-such-plugin", "fieldcompass_camera_backend"), nullptr);
    EXPECT_EQ(platform::openPlugin("no-such-plugin", "fieldcompass_camera_backend"), nullptr);
    // media-exiv2 is a real plugin that answers the Exif entry point. Asked for the audio one it
    // gives null, so a library that loads is not enough.
    EXPECT_EQ(platform::loadPlugin<platform::AudioBackend>("media-exiv2"), nullptr);
    EXPECT_EQ(platform::loadPlugin<platform::AudioBackend>("media-exiv2"), nullptr);
    const auto lines = log.lines();
    // Four requests leave two lines, one for each kind of failure.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("plugin no-such-plugin not loaded: ")) << lines[0];
    EXPECT_NE(lines[0].find("no-such-plugin.so"), std::string::npos) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("plugin media-exiv2 not loaded: ")) << lines[1];
    EXPECT_NE(lines[1].find("fieldcompass_audio_backend"), std::string::npos) << lines[1];
}

TEST(Plugins, APluginOfAnotherAbiOrNoneIsRefusedAndSaidOnce)
{
    const std::string expected = std::to_string(platform::kPluginAbiVersion);
    struct Case {
        const char* plugin;
        std::string line;
    };
    // The first plugin carries the version one above the expected, so its line moves along with
    // kPluginAbiVersion.
    const Case cases[] = {
        {"test-wrong-abi", "plugin test-wrong-abi not loaded: its ABI version is " +
                               std::to_string(platform::kPluginAbiVersion + 1) + ", expected " + expected},
        {"test-no-abi", "plugin test-no-abi not loaded: it carries no ABI version"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the comparison sees the lines of this plugin alone.
        testsupport::LogCapture log;
        EXPECT_EQ(platform::openPlugin(c.plugin, "fieldcompass_test_backend"), nullptr) << c.plugin;
        EXPECT_EQ(platform::openPlugin(c.plugin, "fieldcompass_test_backend"), nullptr) << c.plugin;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST(Plugins, ACameraWithoutItsPluginHasFailedFromTheStart)
{
    platform::ManualRunLoop loop;
    const auto camera =
        platform::unavailableCamera(loop, platform::CapturePreset::High, platform::CameraPosition::Back, "no back-end");
    EXPECT_EQ(camera->failure(), "no back-end");
    // A start does not revive a failed camera: it still counts as not running.
    camera->startCameraCapture();
    EXPECT_FALSE(camera->isRunning());
}

}  // namespace
