/*
 * Checks the parts of the libcamera camera that work without a camera: the conversion of control
 * ranges to a format and of a custom exposure to manual controls, the choice of a camera by
 * position, the conversion of raw pixels to RGBA, and the mapping of buffers. Inputs are literal
 * ranges, byte vectors and a file in memory, so each expected value can be worked out by hand. The
 * table tests run one loop over their cases and name the case in the message.
 */
#include "platform/UniqueFd.h"
#include "platform/camera/libcamera/FrameConverter.h"
#include "platform/camera/libcamera/LibcameraControls.h"
#include "platform/camera/libcamera/MappedPlanes.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace platform::libcameracontrols;
using platform::CameraPosition;
using platform::FrameConverter;
using platform::PixelLayout;
using platform::PixelPlane;

// Gain is a plain factor; exposure and frame durations are in microseconds, so kExposure ends at
// 0.2 s and kFrames runs from 1/30 s to 2 s.
const Range kGain{1, 16};
const Range kExposure{100, 200'000};
const Range kFrames{33'333, 2'000'000};

TEST(LibcameraControls, IsoIsTheAnalogueGainTimesAHundred)
{
    const platform::CameraFormat format = formatOf({kExposure, kGain, kFrames, true}, 1280, 720);
    EXPECT_FLOAT_EQ(format.minISO, 100);
    EXPECT_FLOAT_EQ(format.maxISO, 1600);
    EXPECT_EQ(format.minExposureDuration.value, 100);
    EXPECT_EQ(format.maxExposureDuration.value, 200'000);
    // The timescale of a million makes the values microseconds: 200'000 / 1'000'000 is 0.2 s.
    EXPECT_EQ(format.maxExposureDuration.timescale, 1'000'000);
    EXPECT_EQ(format.width, 1280);

    // With no controls each range shrinks to a single value, so callers still get a usable format.
    const platform::CameraFormat bare = formatOf({}, 640, 480);
    EXPECT_FLOAT_EQ(bare.minISO, 100);
    EXPECT_FLOAT_EQ(bare.maxISO, 100);
    EXPECT_EQ(bare.minExposureDuration.value, 33'333) << "1/30 s without an exposure control";
    EXPECT_EQ(bare.maxExposureDuration.value, 33'333);
    // Durations are held to what a positive int32_t can carry: the minimum of 0 becomes 1 and the
    // maximum of 1e12 becomes INT32_MAX.
    EXPECT_EQ(formatOf({Range{0, 1e12}, {}, {}}, 1, 1).minExposureDuration.value, 1);
    EXPECT_EQ(formatOf({Range{0, 1e12}, {}, {}}, 1, 1).maxExposureDuration.value, INT32_MAX);
}

TEST(LibcameraControls, RangesTheCameraCannotMeanAreNoControls)
{
    // Equal ends still count as a range. Reversed, NaN and infinite ends do not; NaN needs care
    // because every ordered comparison with it is false, so a check for "maximum below minimum"
    // alone would let it through.
    EXPECT_TRUE(rangeOf(1, 1));
    EXPECT_FALSE(rangeOf(2, 1));
    EXPECT_FALSE(rangeOf(std::nan(""), 1));
    EXPECT_FALSE(rangeOf(0, std::numeric_limits<double>::infinity()));
}

TEST(LibcameraControls, CustomExposureBecomesManualControlsWithinTheirRanges)
{
    // The last member says whether the camera has AeEnable; the first three are the exposure, gain
    // and frame duration ranges, each of which may be absent.
    const Controls older{kExposure, kGain, kFrames, true};
    Controls newer = older;
    // With the two mode controls present, manual operation is asked for through them and aeEnable
    // stays unset.
    newer.exposureTimeMode = newer.analogueGainMode = true;
    const Controls gainOnly{{}, kGain, {}, true};
    // An empty optional means that the control must not be set at all, which differs from setting
    // it to false or to a limit.
    const struct {
        const char* name;
        Controls controls;
        // ISO first, then the time as a fraction of a second: {400, {1, 12}} is ISO 400 for 1/12
        // s.
        platform::CustomExposure applied;
        std::optional<bool> aeEnable;
        // Expected for both exposureTimeManual and analogueGainManual, which switch together.
        bool modes;
        // In microseconds after clamping: 1/12 s gives 83'333, while 1/2 s is 500'000 and is cut
        // to the 200'000 of kExposure.
        std::optional<int32_t> exposure;
        // ISO divided by 100, then clamped: 400 gives 4, and 5000 would be 50 but stops at 16.
        std::optional<float> gain;
        // Shortest and longest frame in microseconds. The longest grows to hold the exposure:
        // 83'333 for 1/12 s, but still 33'333 for 1/64 s, which is 15'625. An exposure of 3 s
        // meets a camera whose frames end at 500'000, and the limit stays there.
        std::optional<std::array<int64_t, 2>> frames;
    } cases[] = {
        {"High", older, {400, {1, 12}}, false, false, 83'333, 4.0f, std::array<int64_t, 2>{33'333, 83'333}},
        {"Norm keeps the fastest frames",
         older,
         {150, {1, 64}},
         false,
         false,
         15'625,
         1.5f,
         std::array<int64_t, 2>{33'333, 33'333}},
        {"newer libcamera switches the modes",
         newer,
         {400, {1, 12}},
         std::nullopt,
         true,
         83'333,
         4.0f,
         std::array<int64_t, 2>{33'333, 83'333}},
        {"beyond the gain",
         older,
         {5000, {1, 2}},
         false,
         false,
         200'000,
         16.0f,
         std::array<int64_t, 2>{33'333, 200'000}},
        {"longer than the longest frame",
         {Range{100, 5e6}, kGain, Range{33'333, 500'000}, true},
         {100, {3, 1}},
         false,
         false,
         3'000'000,
         1.0f,
         std::array<int64_t, 2>{33'333, 500'000}},
        {"only a gain", gainOnly, {200, {1, 12}}, false, false, std::nullopt, 2.0f, std::nullopt},
        {"no AeEnable", {kExposure, kGain, {}, false}, {200, {1, 12}}, std::nullopt, false, 83'333, 2.0f, std::nullopt},
    };
    for (const auto& c : cases) {
        const ManualExposure manual = manualExposure(c.applied, c.controls);
        EXPECT_EQ(manual.aeEnable, c.aeEnable) << c.name;
        EXPECT_EQ(manual.exposureTimeManual, c.modes) << c.name;
        EXPECT_EQ(manual.analogueGainManual, c.modes) << c.name;
        EXPECT_EQ(manual.exposureTime, c.exposure) << c.name;
        EXPECT_EQ(manual.analogueGain, c.gain) << c.name;
        EXPECT_EQ(manual.frameDurationLimits, c.frames) << c.name;
    }
}

TEST(LibcameraControls, TheOtherCameraComesFromTheLocationProperty)
{
    // Only 0 means front; 1, 2 and a missing property all count as back.
    EXPECT_EQ(positionOf(0), CameraPosition::Front);
    EXPECT_EQ(positionOf(1), CameraPosition::Back);
    EXPECT_EQ(positionOf(2), CameraPosition::Back);
    EXPECT_EQ(positionOf(std::nullopt), CameraPosition::Back);
    const std::vector<Camera> cameras = {{"usb", "Webcam", CameraPosition::Back},
                                         {"selfie", "", CameraPosition::Front},
                                         {"rear", "", CameraPosition::Back}};
    EXPECT_EQ(firstCamera(cameras, CameraPosition::Back), "usb");
    EXPECT_EQ(firstCamera(cameras, CameraPosition::Front), "selfie");
    // The position is a wish here: with no match the first camera is taken, and only an empty list
    // gives none.
    EXPECT_EQ(firstCamera({cameras[0]}, CameraPosition::Front), "usb") << "the only camera, whichever way it faces";
    EXPECT_EQ(firstCamera({}, CameraPosition::Back), std::nullopt);
    EXPECT_EQ(cameraFacing(cameras, "usb", CameraPosition::Front), "selfie");
    // The search starts after the current camera, so "selfie" leads to "rear" although "usb" also
    // faces back and comes earlier.
    EXPECT_EQ(cameraFacing(cameras, "selfie", CameraPosition::Back), "rear");
    // Past the end it goes round to the start, which lets repeated calls step through cameras that
    // face the same way.
    EXPECT_EQ(cameraFacing(cameras, "rear", CameraPosition::Back), "usb");
    // Unlike firstCamera() this has no fallback: with no camera but the current one there is
    // nothing to change to.
    EXPECT_EQ(cameraFacing({cameras[1]}, "selfie", CameraPosition::Back), std::nullopt);
}

TEST(FrameConverter, PrefersXrgbAndRefusesWhatItCannotRead)
{
    // The order offered does not decide: Yuyv comes first here and Xrgb8888 still wins, as Yuyv
    // does over Bgr888 below.
    const PixelLayout offered[] = {PixelLayout::Yuyv, PixelLayout::Xrgb8888, PixelLayout::Nv12};
    EXPECT_EQ(platform::preferredLayout(offered), PixelLayout::Xrgb8888);
    const PixelLayout yuv[] = {PixelLayout::Bgr888, PixelLayout::Yuyv};
    EXPECT_EQ(platform::preferredLayout(yuv), PixelLayout::Yuyv);
    EXPECT_EQ(platform::preferredLayout({}), std::nullopt);

    // The last argument is the stride in bytes. Four bytes a pixel need 1280 * 4 = 5120, so 5116
    // is one pixel short; NV12 needs 1280 for its luma row and Yuyv 2560.
    EXPECT_FALSE(FrameConverter::problem(PixelLayout::Xrgb8888, 1280, 720, 5120));
    EXPECT_TRUE(FrameConverter::problem(PixelLayout::Xrgb8888, 1280, 720, 5116));
    EXPECT_FALSE(FrameConverter::problem(PixelLayout::Nv12, 1280, 720, 1280));
    EXPECT_TRUE(FrameConverter::problem(PixelLayout::Yuyv, 1280, 720, 1280));
    EXPECT_TRUE(FrameConverter::problem(PixelLayout::Nv12, 0, 720, 1280));
    // The stride fits the width here, so it is the width itself that is refused.
    EXPECT_TRUE(FrameConverter::problem(PixelLayout::Nv12, 40'000, 720, 40'000));
    // 16'384 * 16'384 is 268'435'456 pixels, so the product of the sides has a limit as well.
    EXPECT_TRUE(FrameConverter::problem(PixelLayout::Nv12, 16'384, 16'384, 16'384)) << "more pixels than a frame holds";
}

// Each case: a uniform 4x2 picture in its layout's bytes, and the colour it is.
TEST(FrameConverter, GivesRgbaOfEveryLayout)
{
    const auto repeat = [](std::vector<uint8_t> unit, std::size_t times) {
        std::vector<uint8_t> bytes;
        for (std::size_t i = 0; i < times; ++i)
            bytes.insert(bytes.end(), unit.begin(), unit.end());
        return bytes;
    };
    // A 4x2 picture has eight luma bytes and one chroma pair for each 2x2 block, hence two pairs
    // and 12 bytes in all.
    const auto nv12 = [&](uint8_t y, uint8_t u, uint8_t v) {
        auto bytes = repeat({y}, 8);
        const auto chroma = repeat({u, v}, 2);
        bytes.insert(bytes.end(), chroma.begin(), chroma.end());
        return bytes;
    };
    const struct {
        const char* name;
        PixelLayout layout;
        // Bytes from one row to the next in the first plane, padding included; for the planar
        // layouts that is the luma plane.
        int32_t stride;
        std::vector<uint8_t> bytes;
        // The first flag selects BT.709 and the second full range; the default is BT.601 in
        // limited range, where luma 16 is black and 235 white.
        platform::YuvCoding coding;
        std::array<int, 3> rgb;
    } cases[] = {
        {"XRGB8888 is B, G, R, X", PixelLayout::Xrgb8888, 16, repeat({10, 20, 30, 0}, 8), {}, {30, 20, 10}},
        {"XRGB8888 rows with padding",
         PixelLayout::Xrgb8888,
         20,
         [&] {
             // 16 bytes of pixels and 4 of padding make the stride of 20. A converter that ignored
             // the stride would read the sevens as the first pixel of the second row.
             auto row = repeat({10, 20, 30, 0}, 4);
             row.insert(row.end(), {7, 7, 7, 7});
             return repeat(row, 2);
         }(),
         {},
         {30, 20, 10}},
        {"RGB888 is B, G, R", PixelLayout::Rgb888, 12, repeat({10, 20, 30}, 8), {}, {30, 20, 10}},
        {"BGR888 is R, G, B", PixelLayout::Bgr888, 12, repeat({10, 20, 30}, 8), {}, {10, 20, 30}},
        {"NV12 white", PixelLayout::Nv12, 4, nv12(235, 128, 128), {}, {255, 255, 255}},
        {"NV12 limited black", PixelLayout::Nv12, 4, nv12(16, 128, 128), {}, {0, 0, 0}},
        {"NV12 full range", PixelLayout::Nv12, 4, nv12(16, 128, 128), {false, true}, {16, 16, 16}},
        {"NV12 BT.601 red", PixelLayout::Nv12, 4, nv12(81, 90, 240), {}, {255, 0, 0}},
        {"NV12 BT.709 green", PixelLayout::Nv12, 4, nv12(173, 42, 26), {true, false}, {0, 255, 1}},
        {"NV21 swaps the chroma", PixelLayout::Nv21, 4, nv12(81, 240, 90), {}, {255, 0, 0}},
        {"YUYV", PixelLayout::Yuyv, 8, repeat({81, 90, 81, 240}, 4), {}, {255, 0, 0}},
        {"UYVY", PixelLayout::Uyvy, 8, repeat({90, 81, 240, 81}, 4), {}, {255, 0, 0}},
        {"YUV420",
         PixelLayout::Yuv420,
         4,
         [&] {
             // The chroma is planar: two U bytes, then two V bytes, where NV12 would alternate
             // them.
             auto bytes = repeat({81}, 8);
             bytes.insert(bytes.end(), {90, 90, 240, 240});
             return bytes;
         }(),
         {},
         {255, 0, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(FrameConverter::problem(c.layout, 4, 2, c.stride)) << c.name;
        FrameConverter converter(c.layout, 4, 2, c.stride, c.coding);
        // All bytes are given as one plane, so the converter has to find the chroma behind the
        // luma by itself.
        const PixelPlane plane{c.bytes.data(), c.bytes.size()};
        const platform::VideoFrame frame = converter.convert({&plane, 1});
        ASSERT_EQ(frame.width, 4) << c.name;
        ASSERT_EQ(frame.height, 2) << c.name;
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 4; ++x) {
                const uint8_t* pixel = frame.row(y) + 4 * x;
                // Four levels of tolerance leave room for rounding in the YUV arithmetic; alpha is
                // compared exactly.
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(pixel[channel], c.rgb[channel], 4) << c.name << " at " << x << "," << y;
                // The fourth byte of the XRGB8888 input is 0, so alpha has to be set rather than
                // copied.
                EXPECT_EQ(pixel[3], 255) << c.name;
            }
        if (c.layout == PixelLayout::Nv12) {
            // The same 12 bytes cut into 8 of luma and 4 of chroma, as a camera with separate
            // planes gives them.
            const PixelPlane planes[] = {{c.bytes.data(), 8}, {c.bytes.data() + 8, 4}};
            EXPECT_EQ(converter.convert(planes).width, 4) << c.name << " in two planes";
        }
        // Too little data must give an empty frame, not a read past the end of the plane.
        const PixelPlane cut{c.bytes.data(), c.bytes.size() - 1};
        EXPECT_TRUE(converter.convert({&cut, 1}).isEmpty()) << c.name << " one byte short";
    }
}

// Rows of XRGB8888 are reordered eight pixels at a time, the rest one by one.
TEST(FrameConverter, ReordersEveryPixelOfAnyRowLength)
{
    // The widths cover one pixel without a full group, exactly one group, 8 + 3, and two groups +
    // 1.
    for (const int32_t width : {1, 8, 11, 17}) {
        std::vector<uint8_t> bytes;
        // Each pixel differs from its neighbours, so a skipped or doubled one shows: pixel 5 goes
        // in as 5, 105, 205, 0 and must come out as 205, 105, 5, 255.
        for (int32_t x = 0; x < width; ++x)
            bytes.insert(bytes.end(), {uint8_t(x), uint8_t(100 + x), uint8_t(200 + x), 0});
        FrameConverter converter(PixelLayout::Xrgb8888, width, 1, 4 * width);
        const PixelPlane plane{bytes.data(), bytes.size()};
        const platform::VideoFrame frame = converter.convert({&plane, 1});
        ASSERT_EQ(frame.width, width);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = frame.row(0) + 4 * x;
            EXPECT_EQ((std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}),
                      (std::array<int, 4>{200 + x, 100 + x, x, 255}))
                << "pixel " << x << " of " << width;
        }
    }
}

TEST(MappedPlanes, MapsEachBufferOnceForItsPlanes)
{
    // A file in memory serves as the frame buffer, since it can be mapped through its descriptor.
    const platform::UniqueFd memory(::memfd_create("frame", MFD_CLOEXEC));
    ASSERT_TRUE(memory.isValid());
    const char bytes[] = "lumachroma";
    // Ten bytes leave out the terminating zero and give the file its size, 4 for "luma" and 6 for
    // "chroma".
    ASSERT_EQ(::write(memory.get(), bytes, 10), 10);
    // Descriptor, offset and length. Offset 4 is no multiple of the page size, which mmap demands,
    // so the second plane must be reached from a mapping that begins earlier.
    const platform::MappedPlanes::Plane planes[] = {{memory.get(), 0, 4}, {memory.get(), 4, 6}};
    const platform::MappedPlanes mapped(planes);
    ASSERT_EQ(mapped.planes().size(), 2u);
    mapped.beginRead();  // not a dma-buf: nothing to tell
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.planes()[1].data), 6), "chroma");
    EXPECT_EQ(mapped.planes()[1].length, 6u);
    mapped.endRead();

    // One bad plane voids the whole set: the first is valid, yet no planes are returned, so a
    // caller never sees half a frame.
    const platform::MappedPlanes::Plane closed[] = {{memory.get(), 0, 5}, {-1, 0, 5}};
    EXPECT_TRUE(platform::MappedPlanes(closed).planes().empty());
    // SIZE_MAX + 5 wraps round to 4, which would seem to lie within the ten bytes if the sum were
    // not guarded.
    const platform::MappedPlanes::Plane wrapping[] = {{memory.get(), SIZE_MAX, 5}};
    EXPECT_TRUE(platform::MappedPlanes(wrapping).planes().empty());
}

}  // namespace
