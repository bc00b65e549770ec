#pragma once

#include "platform/VideoFrame.h"

#include <cstdint>
#include <vector>

namespace platform {

// A night landscape as a sensor would see it: a dark sky with a glow over a
// hilly horizon, stars, dark ground and a few lamps, two of them moving.
// The scene's light is multiplied by the exposure (ISO × seconds), so a
// longer, more sensitive exposure is brighter, and the sensor noise grows
// with the ISO. `seed` tells two scenes (the two cameras) apart.
class NightScene {
public:
    NightScene(int32_t width, int32_t height, uint32_t seed);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    uint32_t seed() const { return seed_; }

    // The picture `seconds` into the scene, noise drawn from `frameNumber`.
    VideoFrame render(double seconds, double iso, double exposureSeconds, uint64_t frameNumber) const;

private:
    struct Lamp {
        double x, y;       // at time 0, in parts of the frame
        double speed;      // frame widths per second
        double radius;     // in parts of the width
        float r, g, b;     // light at the lamp's centre
    };

    void drawLamp(std::vector<float>& light, const Lamp& lamp, double seconds) const;

    int32_t width_;
    int32_t height_;
    uint32_t seed_;
    std::vector<float> background_;  // linear light, three per pixel
    std::vector<Lamp> lamps_;
};

}  // namespace platform
