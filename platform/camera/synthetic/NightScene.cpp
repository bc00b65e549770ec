#include "platform/camera/synthetic/NightScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Exposure (ISO × seconds) at which the sky's light reaches the middle of
// the tone curve.
constexpr double kExposureScale = 1.0;
constexpr int kToneSteps = 4096;
constexpr double kToneRange = 8.0;  // exposed light beyond this is white
constexpr double kNoiseIso = 3200;  // ISO at which the noise is kNoiseLevels
constexpr double kNoiseLevels = 12;
// Grain kept, in pixels, at least: each row of a frame takes its stretch
// of it from a place of its own.
constexpr int32_t kGrainPixels = 1 << 16;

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
    return 0.04 * std::sin(x * 5.1 + phase) + 0.025 * std::sin(x * 13.7 + 2 * phase) +
           0.01 * std::sin(x * 41.0 + 3 * phase);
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
        {0.22, horizon + 0.08, 0.0, 0.010, 4000, 2600, 1000, 0, {}},
        {0.71, horizon + 0.05, 0.0, 0.008, 4000, 2600, 1000, 0, {}},
        {0.0, horizon + 0.12, 0.05, 0.012, 6000, 6000, 5000, 0, {}},
        {0.5, horizon + 0.25, -0.013, 0.006, 3000, 3000, 2500, 0, {}},
    };
    for (Lamp& lamp : lamps_)
        spread(lamp);
}

// A sharp core and a wide halo, as a lens scatters a bright light: the
// same for every frame, so worked out once.
void NightScene::spread(Lamp& lamp) const
{
    const double sigma = lamp.radius * width_;
    lamp.reach = int32_t(std::ceil(sigma * 8));
    const int32_t side = 2 * lamp.reach + 1;
    lamp.falloff.resize(std::size_t(side) * side);
    for (int32_t dy = -lamp.reach; dy <= lamp.reach; ++dy) {
        for (int32_t dx = -lamp.reach; dx <= lamp.reach; ++dx) {
            const double d2 = double(dx) * dx + double(dy) * dy;
            lamp.falloff[std::size_t(dy + lamp.reach) * side + (dx + lamp.reach)] =
                float(std::exp(-d2 / (2 * sigma * sigma)) + 0.02 * std::exp(-std::sqrt(d2) / sigma));
        }
    }
}

NightScene::Spot NightScene::spotOf(const Lamp& lamp, double seconds) const
{
    double cx = lamp.x + lamp.speed * seconds;
    cx -= std::floor(cx);
    const int32_t px = int32_t(cx * width_);
    const int32_t py = int32_t(lamp.y * height_);
    return {&lamp,
            px,
            py,
            std::max(0, px - lamp.reach),
            std::max(0, py - lamp.reach),
            std::min(width_, px + lamp.reach + 1),
            std::min(height_, py + lamp.reach + 1)};
}

void NightScene::tone(double gain)
{
    gain_ = gain;
    if (gain == tonedGain_)
        return;
    tonedGain_ = gain;
    const auto& curve = toneCurve();
    toned_.resize(std::size_t(width_) * height_ * 4);
    const float* in = background_.data();
    for (uint8_t* out = toned_.data(); out != toned_.data() + toned_.size(); out += 4, in += 3) {
        for (int c = 0; c < 3; ++c)
            out[c] = curve[std::size_t(std::min<double>(in[c] * gain, kToneSteps - 1))];
        out[3] = 255;
    }
}

// One grain per pixel for all channels keeps it cheap; colour noise would
// be no truer to the eye.
void NightScene::grainFor(double noise)
{
    if (noise == grainNoise_)
        return;
    grainNoise_ = noise;
    const std::size_t pixels = std::size_t(std::max(kGrainPixels, 4 * width_));
    grain_.assign(pixels * 4, 0);
    Random random(seed_);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) {
        const double grain = noise * (random.uniform() + random.uniform() - 1.0) * 1.7;
        const auto level = int8_t(std::clamp<long>(std::lround(grain), -127, 127));
        std::memset(&grain_[pixel * 4], level, 3);
    }
}

// The lamp's neighbourhood toned afresh from the background and every lamp
// whose light reaches there.
void NightScene::drawSpot(VideoFrame& frame, const Spot& spot, const std::vector<Spot>& spots) const
{
    const auto& curve = toneCurve();
    for (int32_t y = spot.top; y < spot.bottom; ++y) {
        uint8_t* out = frame.row(y) + std::size_t(spot.left) * 4;
        const float* in = &background_[(std::size_t(y) * width_ + spot.left) * 3];
        for (int32_t x = spot.left; x < spot.right; ++x, out += 4, in += 3) {
            float light[3] = {in[0], in[1], in[2]};
            for (const Spot& other : spots) {
                if (x < other.left || x >= other.right || y < other.top || y >= other.bottom)
                    continue;
                const Lamp& lamp = *other.lamp;
                const int32_t side = 2 * lamp.reach + 1;
                const float fall =
                    lamp.falloff[std::size_t(y - other.y + lamp.reach) * side + (x - other.x + lamp.reach)];
                light[0] += lamp.r * fall;
                light[1] += lamp.g * fall;
                light[2] += lamp.b * fall;
            }
            for (int c = 0; c < 3; ++c)
                out[c] = curve[std::size_t(std::min<double>(light[c] * gain_, kToneSteps - 1))];
        }
    }
}

void NightScene::addGrain(VideoFrame& frame, uint64_t frameNumber) const
{
    Random random(frameNumber ^ (uint64_t(seed_) << 32));
    const std::size_t places = grain_.size() / 4 - std::size_t(width_) + 1;
    const std::size_t bytes = std::size_t(width_) * 4;
    for (int32_t y = 0; y < height_; ++y) {
        uint8_t* out = frame.row(y);
        const int8_t* grain = &grain_[(random.next() % places) * 4];
        for (std::size_t i = 0; i < bytes; ++i) {
            const int level = out[i] + grain[i];
            out[i] = uint8_t(level < 0 ? 0 : level > 255 ? 255 : level);
        }
    }
}

VideoFrame NightScene::render(double seconds, double iso, double exposureSeconds, uint64_t frameNumber)
{
    // Light is in units where the sky is about 1 and the exposure of a
    // bright night setting (ISO 3000 at 1/3 s) is about 1000.
    tone(std::max(0.0, iso * exposureSeconds) * kExposureScale * 1e-3 * kToneSteps / kToneRange);
    grainFor(kNoiseLevels * std::max(0.0, iso) / kNoiseIso + 0.8);
    VideoFrame frame;
    frame.width = width_;
    frame.height = height_;
    frame.stride = 4 * width_;
    frame.pixels = toned_;
    std::vector<Spot> spots;
    for (const Lamp& lamp : lamps_)
        spots.push_back(spotOf(lamp, seconds));
    for (const Spot& spot : spots)
        drawSpot(frame, spot, spots);
    addGrain(frame, frameNumber);
    return frame;
}

}  // namespace platform
