#include "app/AppServices.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

#include "platform/ManualRunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The app's services on the demo walk, with the user's folders in a
// temporary home.
class AppServicesTest : public ::testing::Test {
protected:
    AppServicesTest()
    {
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            ::unsetenv(variable);
        ::setenv("HOME", home.path().c_str(), 1);
    }

    std::unique_ptr<platform::CameraSource> camera(const std::string& option)
    {
        line = parseCommandLine({"--location", "demo", "--camera", option});
        EXPECT_FALSE(line.error);
        app = std::make_unique<AppServices>(line, ServiceSettings{}, loop);
        return app->services().makeCameraSource(platform::CapturePreset::High, platform::CameraPosition::Back);
    }

    testsupport::TemporaryDirectory home;
    platform::ManualRunLoop loop;
    CommandLine line;
    std::unique_ptr<AppServices> app;
};

TEST_F(AppServicesTest, AMovieFileCameraComesFromItsPlugin)
{
    const auto source = camera("file:" + testsupport::fixturePath("media", "video-h264-aac-15s-320x240.mp4"));
    EXPECT_FALSE(source->failure()) << *source->failure();
    EXPECT_EQ(source->activeFormat().width, 320);
    EXPECT_TRUE(app->services().cameraStandIn);
}

TEST_F(AppServicesTest, ADeviceCameraComesFromItsPlugin)
{
    const auto source = camera("/dev/video99");
    ASSERT_TRUE(source->failure());
    EXPECT_TRUE(source->failure()->starts_with("cannot open the camera /dev/video99")) << *source->failure();
}

}  // namespace
