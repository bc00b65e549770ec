#include "platform/camera/synthetic/NightScene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

// Exposure (ISO × seconds) at which the sky's light reaches the middle of
// the tone curve.
constexpr double kExposureScale = 1.0;
constexpr int kToneSteps = 4096;
constexpr double kToneRange = 8.0;  // exposed light beyond this is white
constexpr double kNoiseIso = 3200;  // ISO at which the noise is kNoiseLevels
constexpr double kNoiseLevels = 12;

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint64_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }

private:
    uint64_t state_;
};

// 255 × (1 − e^−x): bright lights saturate softly instead of clipping.
const std::array<uint8_t, kToneSteps>& toneCurve()
{
    static const auto curve = [] {
        std::array<uint8_t, kToneSteps> table{};
        for (int i = 0; i < kToneSteps; ++i)
            table[i] = uint8_t(std::lround(255.0 * (1.0 - std::exp(-kToneRange * i / kToneSteps))));
        return table;
    }();
    return curve;
}

double hillHeight(double x, uint32_t seed)
{
    const double phase = seed * 0.37;
    return 0.04 * std::sin(x * 5.1 + phase) + 0.025 * std::sin(x * 13.7 + 2 * phase)
        + 0.01 * std::sin(x * 41.0 + 3 * phase);
}

}  // namespace

NightScene::NightScene(int32_t width, int32_t height, uint32_t seed)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), seed_(seed)
{
    background_.resize(std::size_t(width_) * height_ * 3);
    Random random(seed);
    const double horizon = 0.58 + 0.04 * (seed % 3);
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const double u = double(x) / width_;
            const double v = double(y) / height_;
            const double ground = horizon + hillHeight(u, seed);
            float* pixel = &background_[(std::size_t(y) * width_ + x) * 3];
            if (v < ground) {
                // Sky: faint, bluish, with the glow of distant towns near the horizon.
                const double glow = 0.6 * std::exp(-(ground - v) / 0.12);
                pixel[0] = float(0.5 + glow * 1.4);
                pixel[1] = float(0.6 + glow * 0.9);
                pixel[2] = float(1.0 + glow * 0.3);
            } else {
                const double texture = 0.7 + 0.3 * random.uniform();
                const double fade = 1.0 - 0.5 * (v - ground) / (1.0 - ground + 1e-9);
                pixel[0] = float(0.22 * texture * fade);
                pixel[1] = float(0.25 * texture * fade);
                pixel[2] = float(0.16 * texture * fade);
            }
        }
    }
    const int stars = std::max(8, width_ * height_ / 4000);
    for (int i = 0; i < stars; ++i) {
        const int32_t x = int32_t(random.uniform() * width_);
        const int32_t y = int32_t(random.uniform() * height_ * (horizon - 0.1));
        const float brightness = float(20 + 200 * random.uniform() * random.uniform());
        float* pixel = &background_[(std::size_t(y) * width_ + x) * 3];
        for (int c = 0; c < 3; ++c)
            pixel[c] += brightness;
    }
    // Two fixed street lamps, a car crossing and a walker's torch.
    lamps_ = {
        {0.22, horizon + 0.08, 0.0, 0.010, 4000, 2600, 1000},
        {0.71, horizon + 0.05, 0.0, 0.008, 4000, 2600, 1000},
        {0.0, horizon + 0.12, 0.05, 0.012, 6000, 6000, 5000},
        {0.5, horizon + 0.25, -0.013, 0.006, 3000, 3000, 2500},
    };
}

void NightScene::drawLamp(std::vector<float>& light, const Lamp& lamp, double seconds) const
{
    double cx = lamp.x + lamp.speed * seconds;
    cx -= std::floor(cx);
    const double sigma = lamp.radius * width_;
    const int32_t reach = int32_t(std::ceil(sigma * 8));
    const int32_t px = int32_t(cx * width_);
    const int32_t py = int32_t(lamp.y * height_);
    for (int32_t y = std::max(0, py - reach); y < std::min(height_, py + reach + 1); ++y) {
        for (int32_t x = std::max(0, px - reach); x < std::min(width_, px + reach + 1); ++x) {
            const double d2 = double(x - px) * (x - px) + double(y - py) * (y - py);
            // A sharp core and a wide halo, as a lens scatters a bright light.
            const float fall = float(std::exp(-d2 / (2 * sigma * sigma)) + 0.02 * std::exp(-std::sqrt(d2) / sigma));
            float* pixel = &light[(std::size_t(y) * width_ + x) * 3];
            pixel[0] += lamp.r * fall;
            pixel[1] += lamp.g * fall;
            pixel[2] += lamp.b * fall;
        }
    }
}

VideoFrame NightScene::render(double seconds, double iso, double exposureSeconds, uint64_t frameNumber) const
{
    VideoFrame frame = VideoFrame::black(width_, height_);
    if (frame.isEmpty())
        return frame;
    std::vector<float> light = background_;
    for (const Lamp& lamp : lamps_)
        drawLamp(light, lamp, seconds);

    // Light is in units where the sky is about 1 and the exposure of a
    // bright night setting (ISO 3000 at 1/3 s) is about 1000.
    const double gain = std::max(0.0, iso * exposureSeconds) * kExposureScale * 1e-3 * kToneSteps / kToneRange;
    const double noise = kNoiseLevels * std::max(0.0, iso) / kNoiseIso + 0.8;
    const auto& curve = toneCurve();
    Random random(frameNumber ^ (uint64_t(seed_) << 32));
    for (int32_t y = 0; y < height_; ++y) {
        uint8_t* out = frame.row(y);
        const float* in = &light[std::size_t(y) * width_ * 3];
        for (int32_t x = 0; x < width_; ++x) {
            // One grain per pixel for all channels keeps it cheap; colour
            // noise would be no truer to the eye.
            const double grain = noise * (random.uniform() + random.uniform() - 1.0) * 1.7;
            for (int c = 0; c < 3; ++c) {
                const double step = std::min<double>(in[c] * gain, kToneSteps - 1);
                out[c] = uint8_t(std::clamp(curve[std::size_t(step)] + grain, 0.0, 255.0));
            }
            in += 3;
            out += 4;
        }
    }
    return frame;
}

}  // namespace platform
