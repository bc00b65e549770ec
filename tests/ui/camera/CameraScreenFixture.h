/*
 * Sets up a camera screen on fake devices and gives tests short ways to feed it. The constructor
 * replaces the device factories, SetUp makes the asset cache and then the shared controller scope,
 * and open() takes a new screen through its appearance calls. After that fix() and heading() build
 * records, keep them alive and hand them to the screen, so open() has to come first.
 */
#pragma once

#include "camera/CameraController.h"
#include "core/CompassInfo.h"
#include "core/LocationInfo.h"
#include "media/AssetCache.h"
#include "tests/camera/CameraControllerFakes.h"
#include "tests/ui/main/MainScreenFixture.h"
#include "ui/camera/CameraReadoutsPresenter.h"
#include "ui/camera/CameraViewController.h"
#include "ui/camera/GalleryViewer.h"
#include "ui/camera/NightVisionControls.h"

#include <memory>
#include <optional>
#include <vector>

// The camera screen on the main screen's scripted services, with a shared
// camera controller on fake devices. The controller's scope closes first:
// it draws into the screen's preview view.
class CameraScreenTest : public MainScreenTest {
protected:
    CameraScreenTest()
    {
        // The factories run when a device is asked for, not here. Each hands ownership to the
        // caller and leaves a raw pointer behind, which is null before the first call and good
        // only while that device lives.
        services.cameraSources = [this](platform::CapturePreset preset, platform::CameraPosition position) {
            auto made = std::make_unique<cameratest::FakeCamera>(loop, preset, position);
            camera = made.get();
            return made;
        };
        services.torches = [this] {
            auto made = std::make_unique<cameratest::FakeTorch>(true);
            torch = made.get();
            return made;
        };
        services.audioSources = [] { return std::unique_ptr<platform::AudioSource>(); };
    }

    void SetUp() override
    {
        MainScreenTest::SetUp();
        services.folders.album = home / "album";
        // The cache comes before the scope, whose maker dereferences it.
        assets.emplace();
        cameraScope.emplace([this] { return std::make_unique<CameraController>(services, *assets, alerts); });
    }

    void TearDown() override
    {
        // The cache goes after the controller and the screen, which were both built on it. The
        // screen must also go here: left to the members' destruction, fixes and headings would die
        // before it, while its hub still points to them.
        cameraScope.reset();
        screen.reset();
        assets.reset();
        MainScreenTest::TearDown();
    }

    std::unique_ptr<CameraViewController> makeScreen()
    {
        return std::make_unique<CameraViewController>(testsupport::testHubParts(services), *assets,
                                                      [](QWidget*) { return nullptr; });
    }

    // The screen loaded and shown, as the camera command shows it.
    CameraViewController& open()
    {
        // The new screen is complete before an earlier one is destroyed. The loop is then run so
        // that work posted during loading is done when the caller gets the screen.
        screen = makeScreen();
        screen->view();
        screen->viewWillAppear();
        screen->viewDidAppear();
        loop.runPending();
        return *screen;
    }

    // With the fixed altitude of 420 m and accuracy of 5 m the read-outs show 1378 Ft and 16.4 Ft,
    // the numbers many tests expect.
    void fix(double latitude, double longitude, double speed = 1, double course = 90)
    {
        auto info = std::make_unique<LocationInfo>();
        info->setLatitude(latitude);
        info->setLongitude(longitude);
        info->setSpeed(speed);
        info->setCourse(course);
        info->setAltitude(420);
        info->setHorizontalAccuracy(5);
        fixes.push_back(std::move(info));
        screen->updatedLocationInfoReceived(fixes.back().get());
    }

    // Both headings get the same value, so the text does not depend on the true-north setting.
    void heading(double degrees)
    {
        auto info = std::make_unique<CompassInfo>();
        info->setMagneticHeading(degrees);
        info->setTrueHeading(degrees);
        headings.push_back(std::move(info));
        screen->updatedCompassInfoReceived(headings.back().get());
    }

    QString cordLine() const { return screen->views().lblCordInfo->text(); }

    cameratest::FakeCamera* camera = nullptr;
    cameratest::FakeTorch* torch = nullptr;
    cameratest::FakeAlerts alerts;
    std::optional<AssetCache> assets;
    std::optional<CameraController::SharedScope> cameraScope;
    std::unique_ptr<CameraViewController> screen;
    // The hub keeps pointers to the records it was handed.
    std::vector<std::unique_ptr<LocationInfo>> fixes;
    std::vector<std::unique_ptr<CompassInfo>> headings;
};
