#pragma once

#include "platform/VideoFrame.h"

#include <cstdint>
#include <functional>
#include <string>

// The view the camera screen shows the processed frames in, the last target
// of the filter chain. The controller calls it on the main loop only.
class PreviewView {
public:
    // A tap at (x, y) points from the view's top left.
    using TapHandler = std::function<void(double x, double y)>;

    virtual ~PreviewView() = default;

    // The newest frame; frames that came while the view was busy are dropped.
    virtual void showFrame(const platform::SharedFrame& frame) = 0;
    // The camera cannot deliver: the view says "Camera unavailable" and
    // `reason` on the picture until the next frame.
    virtual void showUnavailable(const std::string& reason) = 0;
    // The view's frame in points.
    virtual double frameWidth() const = 0;
    virtual double frameHeight() const = 0;
    // Its size in pixels.
    virtual int32_t pixelWidth() const = 0;
    virtual int32_t pixelHeight() const = 0;
    // The action of the view's one single-tap recogniser.
    virtual void setTapHandler(TapHandler handler) = 0;
};
