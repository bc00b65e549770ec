#pragma once

// The camera screen on the test fakes, offscreen, for the capture's
// benchmarks: a 375x667-point screen at 2 pixels per point (a 750x1334
// stamp) with a fix and a heading in its read-outs, and a camera that gives
// the frames handed to it.
#include "camera/CameraController.h"
#include "core/HKCoreBase.h"
#include "media/AssetCache.h"
#include "platform/SharedServices.h"
#include "platform/demo/DemoAccelerometer.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHubParts.h"
#include "tests/support/TestServices.h"
#include "ui/camera/CameraViewController.h"
#include "ui/camera/CaptureFlow.h"
#include "ui/camera/NightVisionControls.h"

#include <memory>
#include <optional>

namespace benchrig {

// A camera that gives the frames handed to it, on the caller's thread
// standing in for the capture thread.
class HandCamera final : public platform::CameraSource {
public:
    HandCamera(platform::RunLoop& loop, platform::CapturePreset preset, platform::CameraPosition position)
        : CameraSource(loop, preset, position)
    {
    }
    platform::CameraFormat activeFormat() const override { return {32, 3072, {1, 8000}, {1, 3}, 720, 1280}; }
    void push(platform::VideoFrame frame) { deliver(std::move(frame)); }

protected:
    bool lockForConfiguration() override { return true; }
    void unlockForConfiguration() override {}
    void setExposureModeCustom(const platform::CustomExposure& wanted,
                               std::function<void(const platform::CustomExposure&)> done) override
    {
        done(wanted);
    }
    bool isFocusPointOfInterestSupported() const override { return false; }
    void setFocusPoint(platform::FocusPoint) override {}
    bool attach(platform::CameraPosition, platform::CapturePreset) override { return true; }
    void beginCapture() override {}
    void endCapture() override {}
};

class NoGeocoder final : public platform::ReverseGeocoder {
public:
    void reverseGeocodeLocation(double, double, Completion) override {}
    bool isGeocoding() const override { return false; }
};

class NoAlerts final : public AlertPresenter {
public:
    void showAlert(const std::string&, const std::string&, const std::string&) override {}
};

// A portrait 720x1280 frame with some detail, as the rear camera gives it.
inline platform::VideoFrame cameraFrame()
{
    platform::VideoFrame frame = platform::VideoFrame::black(720, 1280);
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            uint8_t* p = frame.row(y) + 4 * x;
            p[0] = uint8_t(x * 7 + y);
            p[1] = uint8_t(y / 3);
            p[2] = uint8_t((x ^ y) & 0x7f);
            p[3] = 255;
        }
    return frame;
}

// The screen loaded and shown, with a fix and a heading in its read-outs.
struct CameraScreenRig {
    CameraScreenRig()
    {
        platform::Services& s = fakes.services;
        s.screen = {375, 667, 2};
        s.wallClock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1766232000)); };
        s.localeId = "en_US";
        s.timeZoneId = "Europe/Zurich";
        s.folders.config = home.path() / "config";
        s.folders.data = home.path() / "data";
        s.folders.documents = home.path() / "data" / "fieldcompass";
        s.folders.cache = home.path() / "cache";
        s.folders.album = home.path() / "album";
        s.reverseGeocoders = [] { return std::make_unique<NoGeocoder>(); };
        s.accelerometers = [this] { return std::make_unique<platform::DemoAccelerometer>(fakes.loop); };
        s.cameraSources = [this](platform::CapturePreset preset, platform::CameraPosition position) {
            auto made = std::make_unique<HandCamera>(fakes.loop, preset, position);
            camera = made.get();
            return made;
        };
        s.audioSources = [] { return std::unique_ptr<platform::AudioSource>(); };
        shared.emplace(s);
        cameraScope.emplace([this] { return std::make_unique<CameraController>(fakes.services, assets, alerts); });
        screen = std::make_unique<CameraViewController>(testsupport::testHubParts(fakes.services), assets,
                                                        [](QWidget*) { return nullptr; });
        screen->view()->resize(750, 1334);
        screen->view()->show();
        screen->viewWillAppear();
        screen->viewDidAppear();
        for (platform::ScriptedLocationSource* source : fakes.sources) {
            source->deliverFix({.latitude = 47.3769,
                                .longitude = 8.5417,
                                .altitude = 420,
                                .horizontalAccuracy = 5,
                                .speed = 1,
                                .course = 90});
            source->deliverHeading({.magneticHeading = 120, .trueHeading = 122});
        }
        fakes.loop.runPending();
    }

    ~CameraScreenRig()
    {
        cameraScope.reset();
        screen.reset();
    }

    testsupport::TemporaryDirectory home{"fieldcompass-bench"};
    testsupport::TestServices fakes;
    std::optional<platform::SharedServicesScope> shared;
    AssetCache assets;
    NoAlerts alerts;
    std::optional<CameraController::SharedScope> cameraScope;
    std::unique_ptr<CameraViewController> screen;
    HandCamera* camera = nullptr;
};

// Tap, the still from the next frame through the chain, "Skip", and the
// stamp rendered, encoded, tagged, stored with its thumbnail and written to
// the album. Whether a dialog came to skip.
inline bool takePhoto(CameraScreenRig& rig, const platform::VideoFrame& frame)
{
    rig.screen->views().controls->captureButton().tap();
    rig.camera->push(frame);
    rig.fakes.loop.runPending();
    CaptureDialog* dialog = rig.screen->captureFlow()->presentedDialog();
    if (!dialog || !dialog->tapButton("Skip"))
        return false;
    rig.fakes.loop.runPending();
    return true;
}

}  // namespace benchrig
