/*
 * Runs small frames with known pixels through saturation, transform and exposure filters linked
 * inside a FilterGroup and compares the output with values worked out by hand. Chain builds that
 * link afresh for a test or case; the test sets values on the filters, calls run() and reads
 * single pixels back. Recorder is added as a target of the group where a test asks which frames
 * are sent on. The later tests cover row bands on several threads, values changed from another
 * thread, malformed frames, and links that are cut or form a loop.
 */
#include "CameraTestFrames.h"
#include "camera/ExposureFilter.h"
#include "camera/FilterGroup.h"
#include "camera/SaturationFilter.h"
#include "camera/TransformFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace cameratest;

namespace {

// The camera's chain: saturation → transform → exposure inside one group.
struct Chain {
    // The group is told just the two ends and finds the transform by following the targets, so a
    // link that a test cuts or bends later breaks the chain without the group being told.
    explicit Chain(unsigned threads = 1) : group(threads)
    {
        saturation->addTarget(transform);
        transform->addTarget(exposure);
        group.setInitialFilters({saturation});
        group.setTerminalFilter(exposure);
    }

    // Uses processedFrame(), which returns its result, so no target is needed. A null result is
    // noted with EXPECT and an empty frame returned, because gtest's ASSERT macros need a function
    // that returns void.
    platform::VideoFrame run(const platform::VideoFrame& frame)
    {
        const platform::SharedFrame out = group.processedFrame(frame);
        EXPECT_TRUE(out);
        return out ? *out : platform::VideoFrame{};
    }

    void zoom(float factor) { transform->setAffineTransform(AffineTransform::scale(factor, factor)); }

    std::shared_ptr<SaturationFilter> saturation = std::make_shared<SaturationFilter>();
    std::shared_ptr<TransformFilter> transform = std::make_shared<TransformFilter>();
    std::shared_ptr<ExposureFilter> exposure = std::make_shared<ExposureFilter>();
    FilterGroup group;
};

// Keeps the shared pointers themselves, so a test can compare frames by identity as well as by
// pixels.
struct Recorder : FrameTarget {
    void newFrame(const platform::SharedFrame& frame) override { frames.push_back(frame); }
    std::vector<platform::SharedFrame> frames;
};

// The saturation moves a colour towards or away from its grey, the exposure multiplies by 2 to its
// power, and the result is rounded and clamped while alpha passes through. For "both at once" red
// is (200 + 117.645) / 2 = 158.8, doubled to 317.6 and clamped to 255; green is 108.8, doubled to
// 217.6 and rounded to 218.
struct ColourCase {
    const char* name;
    float saturation;
    float exposure;
    Pixel in;
    Pixel out;
};

// Grey of (200, 100, 50) is 0.2125·200 + 0.7154·100 + 0.0721·50 = 117.645.
const ColourCase kColourCases[] = {
    {"start values change nothing", 1, 0, {200, 100, 50, 77}, {200, 100, 50, 77}},
    {"saturation 0 gives the grey", 0, 0, {200, 100, 50, 255}, {118, 118, 118, 255}},
    {"saturation 0.5 half way to grey", 0.5f, 0, {200, 100, 50, 255}, {159, 109, 84, 255}},
    {"saturation 2 clamps both ends", 2, 0, {200, 100, 50, 255}, {255, 82, 0, 255}},
    {"gain doubles per stop, alpha kept", 0, 1, {100, 100, 100, 128}, {200, 200, 200, 128}},
    {"gain 1 stop", 1, 1, {100, 50, 20, 128}, {200, 100, 40, 128}},
    {"gain below 0 darkens", 1, -1, {100, 50, 20, 9}, {50, 25, 10, 9}},
    {"gain half a stop rounds", 1, 0.5f, {100, 50, 20, 255}, {141, 71, 28, 255}},
    {"gain clamps at 255", 1, 5, {100, 8, 0, 255}, {255, 255, 0, 255}},
    {"both at once", 0.5f, 1, {200, 100, 50, 255}, {255, 218, 168, 255}},
};

TEST(FilterChainTest, ColourFiltersGiveTheExactPixels)
{
    for (const ColourCase& c : kColourCases) {
        SCOPED_TRACE(c.name);
        Chain chain;
        chain.saturation->setSaturation(c.saturation);
        chain.exposure->setExposure(c.exposure);
        // Five wide: four pixels at a time and one alone.
        const platform::VideoFrame out = chain.run(uniformFrame(5, 2, c.in));
        // Column 0 belongs to the group of four and column 4 is the one left over, so a difference
        // between the two ways of working shows.
        EXPECT_EQ(pixelAt(out, 0, 0), c.out);
        EXPECT_EQ(pixelAt(out, 4, 1), c.out);
    }
}

// A ramp of 40 per pixel in red across and in green down: a bilinear sample
// at source position u reads back 40·u, so each output pixel shows where it
// was taken from.
Pixel ramp(int x, int y) { return {40 * x, 40 * y, 7, 255}; }

TEST(FilterChainTest, ZoomEnlargesAboutTheCentre)
{
    Chain chain;
    chain.zoom(2);
    // Output pixel 0 has its centre at 0.5, which is 1.5 left of the frame's middle. Zoom 2 halves
    // that to 0.75, so the sample lies 1.25 from the edge, or at 0.75 counted in pixel centres,
    // where the ramp reads 40 · 0.75 = 30.
    const platform::VideoFrame out = chain.run(frameOf(4, 4, ramp));
    // Output pixel x samples source x/2 + 0.75 (pixel centres), edges clamped.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(out, x, y), (Pixel{20 * x + 30, 20 * y + 30, 7, 255})) << x << "," << y;
}

TEST(FilterChainTest, ZoomOutClearsWhatLiesOutsideTheSource)
{
    Chain chain;
    chain.zoom(0.5f);
    const platform::VideoFrame out = chain.run(frameOf(4, 4, ramp));
    // Output x samples 2x - 1: columns 0 and 3 fall outside the frame.
    EXPECT_EQ(pixelAt(out, 0, 1), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(out, 3, 1), (Pixel{0, 0, 0, 0}));
    // Column 1 is inside but row 0 is not: lying outside on one axis is enough to clear all four
    // channels.
    EXPECT_EQ(pixelAt(out, 1, 0), (Pixel{0, 0, 0, 0}));
    // The positions above count from the frame's edge, so half a pixel comes off before the ramp
    // is read: 1 becomes 0.5 and gives 20, 3 becomes 2.5 and gives 100.
    EXPECT_EQ(pixelAt(out, 1, 1), (Pixel{20, 20, 7, 255}));
    EXPECT_EQ(pixelAt(out, 2, 2), (Pixel{100, 100, 7, 255}));
}

TEST(FilterChainTest, GainAndClampingHoldWhileZoomed)
{
    // Nine wide: pixels go through the zoom both four at a time and singly.
    const std::pair<float, Pixel> cases[] = {
        {0.5f, {141, 71, 28, 200}}, {5, {255, 255, 255, 200}}, {-1, {50, 25, 10, 200}}};
    // Blending equal colours gives the same colour, so the result depends on the gain alone: blue
    // 20 becomes 28.3 at half a stop and 640, clamped to 255, at five stops.
    for (const auto& [exposure, expected] : cases) {
        Chain chain;
        chain.zoom(1.5f);
        chain.exposure->setExposure(exposure);
        const platform::VideoFrame out = chain.run(uniformFrame(9, 3, {100, 50, 20, 200}));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(pixelAt(out, x, y), expected) << exposure << " at " << x << "," << y;
    }
}

TEST(FilterChainTest, OddSizesAndPaddedRows)
{
    struct Case {
        const char* name;
        int32_t width, height, padding;
        float zoom, exposure;
        std::vector<std::pair<std::array<int, 2>, Pixel>> expected;
    };
    // A scale of 0 has no inverse, so there is no source place to sample and the pixel comes out
    // clear. Padding can shift pixels only in rows after the first, which is what the 5x3 case
    // looks at.
    const Case cases[] = {
        {"1x1 zoomed keeps its pixel", 1, 1, 0, 3, 1, {{{0, 0}, {0, 0, 14, 255}}}},
        {"1x1 cleared when shrunk to nothing", 1, 1, 0, 0, 0, {{{0, 0}, {0, 0, 0, 0}}}},
        // Centre 1.5: output x samples x/2 + 1.
        {"3 wide, rows padded",
         3,
         1,
         12,
         2,
         0,
         {{{0, 0}, {20, 0, 7, 255}}, {{1, 0}, {40, 0, 7, 255}}, {{2, 0}, {60, 0, 7, 255}}}},
        {"5x3 unzoomed is copied", 5, 3, 4, 1, 0, {{{4, 2}, {160, 80, 7, 255}}, {{0, 1}, {0, 40, 7, 255}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain;
        chain.zoom(c.zoom);
        chain.exposure->setExposure(c.exposure);
        const platform::VideoFrame out = chain.run(frameOf(c.width, c.height, ramp, c.padding));
        // Checked with ASSERT before a pixel is read, since the places in `expected` hold for this
        // size alone.
        ASSERT_EQ(out.width, c.width);
        ASSERT_EQ(out.height, c.height);
        for (const auto& [at, pixel] : c.expected)
            EXPECT_EQ(pixelAt(out, at[0], at[1]), pixel) << at[0] << "," << at[1];
    }
}

TEST(FilterChainTest, RotationTakesEachPixelFromItsTurnedPlace)
{
    Chain chain;
    // An offset (x, y) from the centre goes to (-y, x), so the source's top left pixel lands at
    // the top right. Red holds the source column and green the source row: (10, 20) at output (1,
    // 0) names source (0, 0).
    chain.transform->setAffineTransform({0, 1, -1, 0, 0, 0});  // a quarter turn
    const auto out = chain.run(frameOf(2, 2, [](int x, int y) { return Pixel{10 + x, 20 + y, 0, 255}; }));
    EXPECT_EQ(pixelAt(out, 0, 0), (Pixel{10, 21, 0, 255}));
    EXPECT_EQ(pixelAt(out, 1, 0), (Pixel{10, 20, 0, 255}));
    EXPECT_EQ(pixelAt(out, 0, 1), (Pixel{11, 21, 0, 255}));
    EXPECT_EQ(pixelAt(out, 1, 1), (Pixel{11, 20, 0, 255}));
}

TEST(FilterChainTest, RowBandsOnSeveralThreadsMatchOneThread)
{
    // The fixed seed gives the same picture on each run. 23 rows do not divide evenly among four
    // threads, and 37 columns leave one over after groups of four.
    std::mt19937 random(7);
    const platform::VideoFrame frame = frameOf(37, 23, [&](int, int) {
        return Pixel{int(random() % 256), int(random() % 256), int(random() % 256), int(random() % 256)};
    });
    Chain one(1);
    Chain four(4);
    for (Chain* chain : {&one, &four}) {
        chain->saturation->setSaturation(1.3f);
        chain->zoom(1.7f);
        chain->exposure->setExposure(0.4f);
    }
    EXPECT_EQ(four.run(frame).pixels, one.run(frame).pixels);
}

TEST(FilterChainTest, TargetsGetEachFrameWithTheValuesOfItsArrival)
{
    Chain chain;
    const auto preview = std::make_shared<Recorder>();
    const auto writer = std::make_shared<Recorder>();
    chain.group.addTarget(preview);
    chain.group.addTarget(writer);
    const auto frame = shared(uniformFrame(2, 2, {50, 50, 50, 255}));

    // The targets must have their frame by the time newFrame() returns, as nothing waits before
    // the counts are checked. The first frame stays at 50 although the exposure is raised right
    // after it.
    chain.group.newFrame(frame);
    chain.exposure->setExposure(1);
    chain.group.newFrame(frame);
    chain.group.removeTarget(writer);
    chain.group.newFrame(frame);

    ASSERT_EQ(preview->frames.size(), 3u);
    ASSERT_EQ(writer->frames.size(), 2u);
    // This compares pointers: both targets get the one processed frame, not a copy each.
    EXPECT_EQ(writer->frames[1], preview->frames[1]);
    EXPECT_EQ(pixelAt(*preview->frames[0], 1, 1), (Pixel{50, 50, 50, 255}));
    EXPECT_EQ(pixelAt(*preview->frames[1], 1, 1), (Pixel{100, 100, 100, 255}));
    EXPECT_EQ(frame->pixels[0], 50) << "the camera's frame is left as it was";
    EXPECT_EQ(preview->frames[0], frame) << "at the start values the frame itself goes on";
    EXPECT_NE(preview->frames[1], frame);
}

TEST(FilterChainTest, ValuesChangingWhileFramesFlowApplyToWholeFrames)
{
    Chain chain(4);
    std::atomic<bool> stop{false};
    std::thread controls([&] {
        for (int i = 0; !stop; ++i) {
            // The zoom stays at 1, 2 or 3 over a frame of one colour, so it leaves the pixels as
            // they were and the output tells which exposure was used: 50 for 0, 100 for 1.
            chain.exposure->setExposure(float(i % 2));
            chain.zoom(1 + float(i % 3));
        }
    });
    const platform::VideoFrame frame = uniformFrame(16, 64, {50, 50, 50, 255});
    // The checks in this loop are EXPECTs so that the join below is reached; returning early would
    // destroy a joinable std::thread, which ends the program.
    for (int i = 0; i < 50; ++i) {
        const platform::VideoFrame out = chain.run(frame);
        const uint8_t first = out.pixels[0];
        EXPECT_TRUE(first == 50 || first == 100) << int(first);
        EXPECT_EQ(pixelAt(out, 15, 63), (Pixel{first, first, first, 255})) << "one value for every band";
    }
    stop = true;
    controls.join();
}

TEST(FilterChainTest, NothingIsSentWithoutAWholeChainOrForAMalformedFrame)
{
    Chain chain;
    const auto preview = std::make_shared<Recorder>();
    chain.group.addTarget(preview);

    platform::VideoFrame shortRows = uniformFrame(4, 4, {1, 2, 3, 4});
    // Four pixels of four bytes need 16 bytes a row, so a stride of 8 is too short. The chain is
    // still whole for both malformed frames and is cut only afterwards, so each cause is tried by
    // itself.
    shortRows.stride = 8;
    chain.group.newFrame(shared(shortRows));
    chain.group.newFrame(shared(platform::VideoFrame{}));
    chain.transform->removeAllTargets();
    chain.group.newFrame(shared(uniformFrame(2, 2, {1, 2, 3, 4})));
    EXPECT_TRUE(preview->frames.empty());

    // With the link restored but no targets left, newFrame() has nobody to send to, while
    // processedFrame() still returns a frame to its caller.
    chain.transform->addTarget(chain.exposure);
    chain.group.removeAllTargets();
    chain.group.newFrame(shared(uniformFrame(2, 2, {1, 2, 3, 4})));
    EXPECT_TRUE(preview->frames.empty());
    EXPECT_TRUE(chain.group.processedFrame(uniformFrame(2, 2, {1, 2, 3, 4})));
}

TEST(FilterChainTest, ALoopOfLinksEndsTheSearch)
{
    Chain chain;
    chain.transform->removeAllTargets();
    // Saturation and transform now lead to each other and exposure is out of reach. The search has
    // to notice this and give null instead of following the links for ever.
    chain.transform->addTarget(chain.saturation);
    EXPECT_FALSE(chain.group.processedFrame(uniformFrame(2, 2, {1, 2, 3, 4})));
    chain.transform->removeAllTargets();  // lets the filters go
}

}  // namespace
