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
//
// Most of the picture stands still: the sky and ground are toned once for
// an exposure and kept, and a frame redraws only round the lamps, then lays
// the grain over all of it. One thread at a time.
class NightScene {
public:
    NightScene(int32_t width, int32_t height, uint32_t seed);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    uint32_t seed() const { return seed_; }

    // The picture `seconds` into the scene, noise drawn from `frameNumber`:
    // the same for the same arguments, whatever was drawn before.
    VideoFrame render(double seconds, double iso, double exposureSeconds, uint64_t frameNumber);

private:
    struct Lamp {
        double x, y;                 // at time 0, in parts of the frame
        double speed;                // frame widths per second
        double radius;               // in parts of the width
        float r, g, b;               // light at the lamp's centre
        int32_t reach = 0;           // in pixels, either way from the centre
        std::vector<float> falloff;  // (2 × reach + 1)² parts of the centre's light
    };
    // Where a lamp's light reaches in a frame, clipped to it.
    struct Spot {
        const Lamp* lamp;
        int32_t x, y;                      // the centre, in pixels
        int32_t left, top, right, bottom;  // right and bottom past the end
    };

    void spread(Lamp& lamp) const;
    Spot spotOf(const Lamp& lamp, double seconds) const;
    void tone(double gain);
    void grainFor(double noise);
    void drawSpot(VideoFrame& frame, const Spot& spot, const std::vector<Spot>& spots) const;
    void addGrain(VideoFrame& frame, uint64_t frameNumber) const;

    int32_t width_;
    int32_t height_;
    uint32_t seed_;
    std::vector<float> background_;  // linear light, three per pixel
    std::vector<Lamp> lamps_;
    // The background toned for `tonedGain_`, as RGBA rows.
    double tonedGain_ = -1;
    std::vector<uint8_t> toned_;
    double gain_ = 0;
    // Grain for `grainNoise_`, four bytes a pixel (the alpha's none), from
    // which each row of a frame takes a stretch at a place of its own.
    double grainNoise_ = -1;
    std::vector<int8_t> grain_;
};

}  // namespace platform
