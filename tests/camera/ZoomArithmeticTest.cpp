/*
 * Checks the filter group's zoom against ZoomModel, a plain second calculation that must agree in
 * every channel, rounding included. Its at() picks two source rows, across() blends two
 * colour-mixed pixels in each, and at() then blends the rows and applies the gain. The first test
 * sends random frames through a real chain at various scales, colours and sizes and compares pixel
 * by pixel. The last one has no zoom and covers a colour mix too strong for the integer
 * arithmetic.
 */
#include "CameraTestFrames.h"
#include "camera/ExposureFilter.h"
#include "camera/FilterGroup.h"
#include "camera/SaturationFilter.h"
#include "camera/TransformFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace cameratest;

namespace {

// The zoom's arithmetic as FusedPass and ScaledRows state it, one pixel at
// a time: a mix that keeps white on the source pixels (factors in 1/4096),
// two taps across rounded to 8 bits, two taps down with the gain of white
// (1/512), taps in 1/64 of a pixel.
class ZoomModel {
public:
    // The transform must have an inverse, since the result is dereferenced at once. The model uses
    // just the inverse's scales and shifts, so it does not hold for rotations. `source` is kept by
    // reference and must outlive the model.
    ZoomModel(const platform::VideoFrame& source, const AffineTransform& transform, const ColorMatrix& colour)
        : source_(source), inverse_(*transform.inverted())
    {
        for (int i = 0; i < 3; ++i) {
            // A row's sum is what white becomes in that channel. Taking it out as the gain leaves
            // a mix whose rows add up to 1. Exposure 1.5 is a gain of 2.828, kept as 1448 in
            // 1/512; the cap holds it within a signed 16-bit number, just under a gain of 64.
            const float white = colour.m[i][0] + colour.m[i][1] + colour.m[i][2];
            const float scaled = white * 512;
            gains_[i] = scaled > 0 ? int(std::min(scaled, 32767.0f) + 0.5f) : 0;
            for (int j = 0; j < 3; ++j)
                mix_[i][j] = colour.m[i][j] / white;
        }
        mixes_ = !(mix_ == ColorMatrix{}.m);
    }

    Pixel at(int x, int y) const
    {
        const Tap down =
            tapAt(inverse_.d * (float(y) + 0.5f - centre(source_.height)) + inverse_.ty + centre(source_.height),
                  source_.height);
        if (down.low < 0)
            return {0, 0, 0, 0};
        const Pixel top = across(x, down.low);
        // With no weight on the lower row the upper one is read again, so at the bottom edge no
        // row past the frame is touched.
        const Pixel bottom = across(x, down.low + (down.high ? 1 : 0));
        Pixel out;
        // Weights adding up to 64 times a gain of 512 make 32768, which mulhrs() divides away: 100
        // · 64 · 512 comes back as 100, and a gain of 1024 gives 200. Alpha takes 512, so it is
        // blended but not brightened.
        for (int c = 0; c < 4; ++c)
            out[c] = clamp(mulhrs(top[c] * down.lowWeight + bottom[c] * down.high, c < 3 ? gains_[c] : 512));
        return out;
    }

private:
    struct Tap {
        int low, lowWeight, high;
    };

    static float centre(int size) { return float(size) / 2; }
    // Multiplies, then divides by 32768 with halves rounded up: 3 · 16384 is 1.5 and gives 2.
    static int mulhrs(int a, int b) { return (a * b + (1 << 14)) >> 15; }
    static int clamp(int value) { return std::clamp(value, 0, 255); }

    static Tap tapAt(float position, int size)
    {
        // Written as a negation so that NaN also counts as outside.
        if (!(position >= 0 && position < float(size)))
            return {-1, 0, 0};
        const float u = position - 0.5f;
        const int low = int(std::floor(u));
        // Position 1.25 gives u = 0.75, so low is 0 and the weights are 16 and 48. A fraction
        // close to 1 rounds to 64 and puts all the weight on the next pixel.
        const int high = int(std::lround((u - std::floor(u)) * 64));
        // Within half a pixel of an edge there is a single neighbour, which takes the full weight;
        // the same holds at the far end below.
        if (low < 0)
            return {0, 64, 0};
        if (low + 1 >= size)
            return {size - 1, 64, 0};
        return {low, 64 - high, high};
    }

    Pixel mixed(int x, int y) const
    {
        const Pixel p = pixelAt(source_, x, y);
        if (!mixes_)
            return p;
        Pixel out = p;
        for (int i = 0; i < 3; ++i) {
            // The sum is in 1/16: 100 · 128 with a factor of 4096 gives 1600, and the last step
            // brings that back to 100. Clamping comes before the blending, so an overshoot is cut
            // off on the source pixel itself.
            int sum = 0;
            for (int j = 0; j < 3; ++j)
                sum += mulhrs(p[j] * 128, int(std::lround(mix_[i][j] * 4096)));
            out[i] = clamp(mulhrs(sum, 2048));
        }
        return out;
    }

    Pixel across(int x, int y) const
    {
        const Tap tap =
            tapAt(inverse_.a * (float(x) + 0.5f - centre(source_.width)) + inverse_.tx + centre(source_.width),
                  source_.width);
        if (tap.low < 0)
            return {0, 0, 0, 0};
        const Pixel left = mixed(tap.low, y);
        const Pixel right = tap.high ? mixed(tap.low + 1, y) : left;
        Pixel out;
        // Rounding here, before the rows are blended, is part of the arithmetic; one rounding at
        // the end could differ by a level. The weights add up to 64, so the result stays within 0
        // to 255 without a clamp.
        for (int c = 0; c < 4; ++c)
            out[c] = mulhrs(left[c] * tap.lowWeight + right[c] * tap.high, 512);
        return out;
    }

    const platform::VideoFrame& source_;
    AffineTransform inverse_;
    std::array<std::array<float, 3>, 3> mix_{};
    bool mixes_ = false;
    std::array<int, 3> gains_{};
};

TEST(ZoomArithmeticTest, EveryPixelFollowsTheStatedArithmetic)
{
    const struct {
        const char* name;
        int32_t width, height;
        AffineTransform transform;
        float saturation, exposure;
    } cases[] = {
        {"zoom 2 with gain, as the camera runs", 37, 9, AffineTransform::scale(2, 2), 1, 1.5f},
        {"zoom 1.25: four columns from two loads", 37, 9, AffineTransform::scale(1.25f, 1.25f), 1, 0.5f},
        {"zoom 3 with gain down", 29, 7, AffineTransform::scale(3, 3), 1, -1},
        {"zoom out: columns in pairs, the rim cleared", 23, 11, AffineTransform::scale(0.7f, 0.7f), 1, 0},
        {"moved: columns outside next to columns inside", 40, 6, {2, 0, 0, 2, 7.3f, -2.2f}, 1, 0.7f},
        {"unequal scales", 33, 12, AffineTransform::scale(2.5f, 0.8f), 1, 0.2f},
        {"saturation 0", 40, 6, AffineTransform::scale(1.6f, 1.6f), 0, 0.5f},
        {"saturation 2 clamps the mix", 41, 5, AffineTransform::scale(2.2f, 2.2f), 2, 0},
        {"saturation 0.8 with gain, as the benchmark runs", 64, 8, AffineTransform::scale(2, 2), 0.8f, 1.5f},
        {"gain that clamps", 33, 4, AffineTransform::scale(1.5f, 1.5f), 1, 3},
        {"one pixel wide", 1, 5, AffineTransform::scale(2, 2), 0.5f, 1},
        {"eight wide", 8, 3, AffineTransform::scale(1.1f, 1.1f), 1.3f, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding from the size gives a failing case the same pixels on the next run.
        std::mt19937 random(uint32_t(c.width * 100 + c.height));
        const platform::VideoFrame frame = frameOf(c.width, c.height, [&](int, int) {
            return Pixel{int(random() % 256), int(random() % 256), int(random() % 256), int(random() % 256)};
        });
        auto saturation = std::make_shared<SaturationFilter>();
        auto transform = std::make_shared<TransformFilter>();
        auto exposure = std::make_shared<ExposureFilter>();
        saturation->addTarget(transform);
        transform->addTarget(exposure);
        FilterGroup group(1);
        group.setInitialFilters({saturation});
        group.setTerminalFilter(exposure);
        saturation->setSaturation(c.saturation);
        transform->setAffineTransform(c.transform);
        exposure->setExposure(c.exposure);

        const auto out = group.processedFrame(frame);
        ASSERT_TRUE(out);
        // The saturation works first and the gain on its result, as in the chain. Both go into one
        // matrix, which the model splits again into mix and gain.
        const ZoomModel model(frame, c.transform,
                              ColorMatrix::gain(std::exp2(c.exposure)).after(ColorMatrix::saturation(c.saturation)));
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width && wrong < 5; ++x)
                if (pixelAt(*out, x, y) != model.at(x, y)) {
                    // After five reports the loop condition stops the comparison for this case, so
                    // one wrong rule does not flood the output.
                    ADD_FAILURE() << "at " << x << "," << y;
                    ++wrong;
                }
    }
}

TEST(ZoomArithmeticTest, SaturationTooStrongForIntegersRunsInFloats)
{
    // Saturation 2 at two stops: factors up to 4 · 1.79, beyond the integer
    // mix. Grey of (30, 20, 10) is 21.404; 4 · (2c − grey) gives 154.4,
    // 74.4 and −5.6.
    auto saturation = std::make_shared<SaturationFilter>();
    auto exposure = std::make_shared<ExposureFilter>();
    saturation->addTarget(exposure);
    FilterGroup group(1);
    group.setInitialFilters({saturation});
    group.setTerminalFilter(exposure);
    saturation->setSaturation(2);
    exposure->setExposure(2);
    // The values also show that nothing is rounded between the filters: red is 38.6 after the
    // saturation, and rounding that to 39 before the gain would give 156 instead of 154.
    const auto out = group.processedFrame(uniformFrame(9, 1, {30, 20, 10, 99}));
    ASSERT_TRUE(out);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(pixelAt(*out, x, 0), (Pixel{154, 74, 0, 99})) << x;
}

}  // namespace
