#pragma once

#include "camera/AlertPresenter.h"
#include "camera/ImageView.h"
#include "camera/PreviewView.h"
#include "platform/AudioSource.h"
#include "platform/CameraSource.h"
#include "platform/Torch.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cameratest {

using platform::CameraPosition;
using platform::CapturePreset;
using platform::CustomExposure;

// Rear and front devices with formats of their own. Exposure requests wait
// for the test to complete them; frames come when the test pushes them, on
// the test's thread standing in for the capture thread.
class FakeCamera final : public platform::CameraSource {
public:
    // The opening device is noted here and later ones in attach, so attached[0] is the first
    // choice and attached.back() the current one.
    FakeCamera(platform::RunLoop& loop, CapturePreset preset, CameraPosition position)
        : CameraSource(loop, preset, position)
    {
        attached.push_back({position, preset});
    }

    // The two formats differ in ISO range and longest exposure, so a value in a request tells
    // which device it was read from: 1600 and 1/2 s for the rear, 800 and 1/3 s for the front.
    static constexpr platform::CameraFormat kRear{100, 1600, {1, 8000}, {1, 2}, 64, 96};
    static constexpr platform::CameraFormat kFront{50, 800, {1, 8000}, {1, 3}, 64, 96};

    platform::CameraFormat activeFormat() const override
    {
        return cameraPosition() == CameraPosition::Front ? kFront : kRear;
    }

    void push(platform::VideoFrame frame) { deliver(std::move(frame)); }
    void breakDown(const std::string& why) { fail(why); }
    // The device runs with the oldest request not yet completed.
    void completeOldest()
    {
        // A fatal assertion leaves this function alone; the calling test runs on.
        ASSERT_FALSE(completions.empty());
        // Taken out of the queue before it is called, because the callback may itself ask for
        // another exposure and append to the same queue.
        auto done = std::move(completions.front());
        completions.pop_front();
        // requests keeps its entries while completions shrinks, so the difference finds the
        // matching one. With two requests and none completed, one completion is left after the pop
        // and the index is 2 - 1 - 1 = 0; the next call gives 2 - 0 - 1 = 1.
        done(requests[requests.size() - completions.size() - 1]);
    }

    // How many of the coming locks are refused; a refusal uses one up.
    int failingLocks = 0;
    bool hasFront = true;
    std::vector<CustomExposure> requests;
    std::deque<std::function<void(const CustomExposure&)>> completions;
    std::optional<platform::FocusPoint> focus;
    std::vector<std::pair<CameraPosition, CapturePreset>> attached;

protected:
    bool lockForConfiguration() override
    {
        if (failingLocks == 0)
            return true;
        --failingLocks;
        return false;
    }
    void unlockForConfiguration() override {}
    void setExposureModeCustom(const CustomExposure& wanted, std::function<void(const CustomExposure&)> done) override
    {
        requests.push_back(wanted);
        completions.push_back(std::move(done));
    }
    bool isFocusPointOfInterestSupported() const override { return true; }
    void setFocusPoint(platform::FocusPoint point) override { focus = point; }
    bool attach(CameraPosition position, CapturePreset preset) override
    {
        // A refused device is not noted, so attached lists the successful switches.
        if (position == CameraPosition::Front && !hasFront)
            return false;
        attached.push_back({position, preset});
        return true;
    }
    void beginCapture() override {}
    void endCapture() override {}
};

class FakeTorch final : public platform::Torch {
public:
    explicit FakeTorch(bool flash) : flash_(flash) {}
    bool hasFlash() const override { return flash_; }
    bool setTorchMode(platform::TorchMode mode) override
    {
        // Noted even without a flash, so an empty list proves that nobody asked.
        modes.push_back(mode);
        return flash_;
    }
    platform::TorchMode torchMode() const override { return modes.empty() ? platform::TorchMode::Off : modes.back(); }

    std::vector<platform::TorchMode> modes;

private:
    bool flash_;
};

// A microphone the test speaks into; `listening` outlives it.
class FakeMicrophone final : public platform::AudioSource {
public:
    // The flag belongs to the test, which can read it after the microphone itself has been
    // destroyed.
    explicit FakeMicrophone(bool& listening) : listening_(listening) {}
    int32_t sampleRate() const override { return 48000; }
    int32_t channels() const override { return 1; }
    void start(ChunkHandler handler) override
    {
        handler_ = std::move(handler);
        listening_ = true;
    }
    void stop() override
    {
        handler_ = nullptr;
        listening_ = false;
    }

    void speak(const platform::AudioChunk& chunk)
    {
        // Sound spoken before start or after stop is dropped.
        if (handler_)
            handler_(chunk);
    }

private:
    ChunkHandler handler_;
    bool& listening_;
};

// The frame is 32 x 48 points and the picture 64 x 96 pixels, so a tap measured against the wrong
// one comes out at half its share.
class FakePreview final : public PreviewView {
public:
    void showFrame(const platform::SharedFrame& frame) override { frames.push_back(frame); }
    void showUnavailable(const std::string& reason) override { unavailable.push_back(reason); }
    double frameWidth() const override { return 32; }
    double frameHeight() const override { return 48; }
    int32_t pixelWidth() const override { return 64; }
    int32_t pixelHeight() const override { return 96; }
    void setTapHandler(TapHandler handler) override { tap = std::move(handler); }

    std::vector<platform::SharedFrame> frames;
    std::vector<std::string> unavailable;
    TapHandler tap;
};

struct FakeImageView final : ImageView {
    void setImage(const RasterImage& image) override { images.push_back(image); }
    std::vector<RasterImage> images;
};

struct Alert {
    std::string title, message, button;
};

struct FakeAlerts final : AlertPresenter {
    void showAlert(const std::string& title, const std::string& message, const std::string& button) override
    {
        alerts.push_back({title, message, button});
    }
    std::vector<Alert> alerts;
};

}  // namespace cameratest
