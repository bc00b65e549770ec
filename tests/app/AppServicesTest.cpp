/*
 * Checks that AppServices, built from a parsed command line, hands out working cameras, HTTP,
 * folders and distances. Tests call start(), or camera(), which calls it, and then look at the
 * services. The camera and HTTP tests tell a loaded plugin from an absent one by its results or
 * its own error texts, so most need no hardware or server.
 */
#include "app/AppServices.h"
#include "app/CameraName.h"
#include "platform/ManualRunLoop.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// The app's services on the demo walk, with the user's folders in a
// temporary home.
class AppServicesTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& options, const ServiceSettings& settings = {})
    {
        // The demo location comes first in each command line, so tests add only the options they
        // are about.
        std::vector<std::string> arguments{"--location", "demo"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        line = parseCommandLine(arguments);
        EXPECT_FALSE(line.error);
        app = std::make_unique<AppServices>(line, settings, loop);
    }

    std::unique_ptr<platform::CameraSource> camera(const std::string& option)
    {
        start({"--camera", option});
        return app->services().makeCameraSource(platform::CapturePreset::High, platform::CameraPosition::Back);
    }

    testsupport::TemporaryHome home;
    platform::ManualRunLoop loop;
    CommandLine line;
    // Declared last so that it is destroyed first, while the loop, the command line and the
    // temporary home it was started with still exist.
    std::unique_ptr<AppServices> app;
};

TEST_F(AppServicesTest, AMovieFileCameraComesFromItsPlugin)
{
    const auto source = camera("file:" + testsupport::fixturePath("media", "video-h264-aac-15s-320x240.mp4"));
    EXPECT_FALSE(source->failure()) << *source->failure();
    // The width matches the 320x240 of the fixture, which shows that the file was really opened.
    EXPECT_EQ(source->activeFormat().width, 320);
    EXPECT_TRUE(app->services().cameraStandIn);
}

TEST_F(AppServicesTest, ADeviceCameraComesFromItsPlugin)
{
    const auto source = camera("/dev/video99");
    // An ASSERT, because the next line dereferences the failure and must not run without one.
    ASSERT_TRUE(source->failure());
    EXPECT_TRUE(source->failure()->starts_with("cannot open the camera /dev/video99")) << *source->failure();
}

// Forced, libcamera's camera comes from its plugin, which says when there is
// none; the status strip names it by what it is.
TEST_F(AppServicesTest, ALibcameraCameraComesFromItsPlugin)
{
    const auto source = camera("libcamera:no-such-sensor");
    ASSERT_TRUE(source->failure());
    EXPECT_EQ(*source->failure(), "no libcamera camera no-such-sensor");
    EXPECT_FALSE(app->services().cameraStandIn);
    EXPECT_EQ(app->services().cameraName, "no-such-sensor");
    // The same kind of camera as found by a search: its path is a long device id, so the model is
    // shown, and with neither there is the plain word "libcamera".
    CameraOption found{CameraOption::Kind::Libcamera, "/base/soc/i2c0mux/i2c@1/ov5640@3c", "ov5640"};
    EXPECT_EQ(cameraName(found), "ov5640");
    EXPECT_EQ(cameraName({CameraOption::Kind::Libcamera, "", ""}), "libcamera");
}

// With a network service named the client is loaded with the services;
// without, on the first request. Either way it is libcurl that answers.
TEST_F(AppServicesTest, RequestsGoThroughTheHttpPlugin)
{
    ServiceSettings withGeocoder;
    withGeocoder.geocoderUrl = "http://127.0.0.1:9";
    for (const ServiceSettings& settings : {ServiceSettings{}, withGeocoder}) {
        start({}, settings);
        platform::HttpRequest request;
        // Nothing can be reached at port 0, so the request fails without needing a server or the
        // network.
        request.url = "http://127.0.0.1:0/";
        const platform::HttpResponse response = app->services().fetch(request);
        EXPECT_FALSE(response.completed);
        // Some error other than this one must come back: that text would mean the plugin was not
        // loaded, and an empty one that nobody explained the failure.
        EXPECT_NE(response.error, "the HTTP client is not installed");
        EXPECT_NE(response.error, "");
        // Ends these services before the next round starts its own; otherwise start() would build
        // the new ones while the old still live.
        app.reset();
    }
}

}  // namespace

// Finding the album asks a program: not while the window waits, and once.
TEST_F(AppServicesTest, TheAlbumIsLookedUpAtItsFirstUse)
{
    const std::filesystem::path bin = home.path() / "bin";
    const std::filesystem::path asked = home.path() / "asked";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-user-dir") << "#!/bin/sh\necho \"$1\" >> '" << asked.string() << "'\necho /srv/pictures\n";
    std::filesystem::permissions(bin / "xdg-user-dir", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);

    start({});
    // No file yet means that starting the services did not run the program.
    EXPECT_FALSE(std::filesystem::exists(asked));
    EXPECT_EQ(app->services().folders.album.get(), "/srv/pictures/fieldcompass");
    EXPECT_EQ(app->services().folders.album.get(), "/srv/pictures/fieldcompass");
    ::setenv("PATH", path.c_str(), 1);
    // A single line after two uses shows that the first result was remembered.
    EXPECT_EQ(testsupport::readText(asked), "PICTURES\n");
}

TEST_F(AppServicesTest, GroundDistancesFollowTheEllipsoid)
{
    start({});
    // The tolerance is a thousandth in a distance of about 5.5 million, far tighter than a formula
    // for a sphere could meet.
    EXPECT_NEAR(app->services().groundDistance(40.6, -73.8, 51.6, -0.5), 5551759.400319, 1e-3);
}
