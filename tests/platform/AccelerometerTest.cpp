/*
 * Checks a made-up accelerometer and one that reads IIO attribute files, both driven by a run loop
 * that moves only when a test advances it, so sample counts follow from interval and span without
 * real waiting. The IIO tests write a fake sysfs tree into a temporary folder and hand its root to
 * the accelerometer. Raw counts become g by way of offset, scale and mount matrix, and come out
 * with the sign turned so that they point toward the ground. Interval and handler are set first,
 * then the loop is advanced, then the samples are compared.
 */
#include "platform/ManualRunLoop.h"
#include "platform/demo/DemoAccelerometer.h"
#include "platform/iio/IioAccelerometer.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using platform::Acceleration;
using platform::IioAccelerometer;

namespace {

class AccelerometerTest : public ::testing::Test {
protected:
    // A device folder of the fake sysfs tree with the given attribute files.
    std::filesystem::path device(const std::string& name, const std::map<std::string, std::string>& files)
    {
        // Files already in the folder under other names stay, so a test that reuses a device name
        // has to clear the tree first.
        const auto dir = root_ / name;
        std::filesystem::create_directories(dir);
        for (const auto& [file, text] : files) {
            std::ofstream(dir / file) << text << "\n";
        }
        return dir;
    }

    // Gathers what arrives while the loop advances by `span`. The updates are stopped before
    // returning because the handler refers to the local vector.
    std::vector<Acceleration> collect(platform::Accelerometer& a, double interval, platform::RunLoop::Duration span)
    {
        std::vector<Acceleration> samples;
        a.setAccelerometerUpdateInterval(interval);
        a.startAccelerometerUpdates([&](const Acceleration& s) { samples.push_back(s); });
        loop_.advance(span);
        a.stopAccelerometerUpdates();
        return samples;
    }

    platform::ManualRunLoop loop_;
    testsupport::TemporaryDirectory folder_{"iio"};
    // Taken from folder_, so it has to be declared after it.
    std::filesystem::path root_ = folder_.path();
};

// 1000 counts times 0.00980665 is 9.80665 m/s², one standard gravity upward, which the
// accelerometer reports as z = -1.
const std::map<std::string, std::string> kFlatFaceUp = {
    {"in_accel_x_raw", "0"}, {"in_accel_y_raw", "0"}, {"in_accel_z_raw", "1000"}, {"in_accel_scale", "0.00980665"}};

}  // namespace

TEST_F(AccelerometerTest, SamplesAtTheIntervalUntilStopped)
{
    platform::DemoAccelerometer demo(loop_);
    int samples = 0;
    demo.setAccelerometerUpdateInterval(0.3);
    demo.startAccelerometerUpdates([&](const Acceleration&) { ++samples; });
    EXPECT_TRUE(demo.isAccelerometerActive());
    loop_.advance(900ms);
    // Samples fall at 300, 600 and 900 ms: none comes at the start, and the one due exactly at the
    // end counts.
    EXPECT_EQ(samples, 3);

    // The new interval takes effect without a restart: 500 ms at 0.1 s adds five samples to the
    // three.
    demo.setAccelerometerUpdateInterval(0.1);  // while running
    loop_.advance(500ms);
    EXPECT_EQ(samples, 8);

    demo.stopAccelerometerUpdates();
    loop_.advance(2s);
    EXPECT_EQ(samples, 8);
    EXPECT_FALSE(demo.isAccelerometerActive());

    // Zero, negative, not-a-number and huge intervals must all end up between 0.01 and 3600
    // seconds. A NaN that got through would fail too, since it compares false with both bounds.
    for (const double nonsense : {0.0, -1.0, std::nan(""), 1e300}) {
        demo.setAccelerometerUpdateInterval(nonsense);
        EXPECT_GE(demo.accelerometerUpdateInterval(), 0.01);
        EXPECT_LE(demo.accelerometerUpdateInterval(), 3600);
    }
}

TEST_F(AccelerometerTest, HandlerMayStopTheUpdates)
{
    platform::DemoAccelerometer demo(loop_);
    int samples = 0;
    demo.setAccelerometerUpdateInterval(0.3);
    demo.startAccelerometerUpdates([&](const Acceleration&) {
        ++samples;
        // Stops the updates from inside their own handler, so the source must cope with losing its
        // handler during the call. Three seconds would otherwise bring ten samples.
        demo.stopAccelerometerUpdates();
    });
    loop_.advance(3s);
    EXPECT_EQ(samples, 1);
}

TEST_F(AccelerometerTest, DemoWobblesGentlyAroundLevel)
{
    platform::DemoAccelerometer demo(loop_);
    const auto samples = collect(demo, 0.3, 60s);
    // 60 s at 0.3 s per sample.
    ASSERT_EQ(samples.size(), 200u);
    int offLevel = 0;
    for (const auto& s : samples) {
        EXPECT_LT(std::abs(s.x), 0.1);
        EXPECT_LT(std::abs(s.y), 0.1);
        // Only the direction wobbles; the length stays at 1 g, and the negative z below means the
        // face is up.
        EXPECT_NEAR(std::hypot(s.x, s.y, s.z), 1.0, 1e-9);
        EXPECT_LT(s.z, 0);
        offLevel += std::abs(s.x) >= 0.03 || std::abs(s.y) >= 0.03;  // what moves the bubble
    }
    // Between a tenth and nine tenths of the 200 samples must be off level, so the demo shows both
    // states.
    EXPECT_GT(offLevel, 20);
    EXPECT_LT(offLevel, 180);
}

TEST_F(AccelerometerTest, IioDeviceValuesInGTowardTheGround)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        Acceleration expected;
        // Empty means that the udev lookup has no matrix to offer.
        std::optional<std::string> udevMatrix = std::nullopt;
    };
    const std::string swapXY = "0, 1, 0; 1, 0, 0; 0, 0, 1";
    // 500 counts at this scale are half a g along x, so without a matrix the result is x = -0.5.
    const std::map<std::string, std::string> pushX = {
        {"in_accel_x_raw", "500"}, {"in_accel_y_raw", "0"}, {"in_accel_z_raw", "0"}, {"in_accel_scale", "0.00980665"}};
    const auto with = [&](std::map<std::string, std::string> files) {
        // insert keeps keys that are already there, so a case's own files win over those of pushX.
        files.insert(pushX.begin(), pushX.end());
        return files;
    };
    // In the per-axis case x is -490 * 0.0196133 / 9.80665 = -0.98, reported as 0.98; y adds the
    // offset before scaling, (100 - 50) counts = 0.05 g, reported as -0.05. The swap matrix moves
    // the half g from x to y. The competing matrices negate x instead and would give x = 0.5, so a
    // wrong order of precedence shows.
    const Case cases[] = {
        {"lying face up", kFlatFaceUp, {0, 0, -1}},
        {"per-axis scale and offset",
         {{"in_accel_x_raw", "-490"},
          {"in_accel_y_raw", "100"},
          {"in_accel_z_raw", "0"},
          {"in_accel_x_scale", "0.0196133"},
          {"in_accel_y_scale", "0.00980665"},
          {"in_accel_z_scale", "1"},
          {"in_accel_y_offset", "-50"}},
         {0.98, -0.05, 0}},
        {"mount matrix swaps x and y",
         {{"in_accel_x_raw", "500"},
          {"in_accel_y_raw", "0"},
          {"in_accel_z_raw", "0"},
          {"in_accel_scale", "0.00980665"},
          {"in_accel_mount_matrix", "0, 1, 0; 1, 0, 0; 0, 0, 1"}},
         {0, -0.5, 0}},
        {"malformed mount matrix is ignored",
         {{"in_accel_x_raw", "500"},
          {"in_accel_y_raw", "0"},
          {"in_accel_z_raw", "0"},
          {"in_accel_scale", "0.00980665"},
          {"mount_matrix", "0, 1; 1"}},
         {-0.5, 0, 0}},
        {"the shared in_mount_matrix", with({{"in_mount_matrix", swapXY}}), {0, -0.5, 0}},
        {"the accelerometer's own matrix first",
         with({{"in_accel_mount_matrix", swapXY},
               {"in_mount_matrix", "-1, 0, 0; 0, 1, 0; 0, 0, 1"},
               {"mount_matrix", "-1, 0, 0; 0, 1, 0; 0, 0, 1"}}),
         {0, -0.5, 0}},
        {"in_mount_matrix before mount_matrix",
         with({{"in_mount_matrix", swapXY}, {"mount_matrix", "-1, 0, 0; 0, 1, 0; 0, 0, 1"}}),
         {0, -0.5, 0}},
        {"udev's matrix over the driver's",
         with({{"in_accel_mount_matrix", "-1, 0, 0; 0, 1, 0; 0, 0, 1"}}),
         {0, -0.5, 0},
         swapXY},
        {"udev's matrix without the driver's", pushX, {0, -0.5, 0}, swapXY},
        {"a malformed udev matrix leaves the driver's",
         with({{"in_accel_mount_matrix", swapXY}}),
         {0, -0.5, 0},
         "0, 1, 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the attribute files of the case before, which could otherwise supply a matrix or
        // scale this case leaves out.
        std::filesystem::remove_all(root_);
        // A light sensor comes first by name and must be passed over.
        device("iio:device0", {{"name", "als"}, {"in_illuminance_raw", "12"}});
        const auto dir = device("iio:device1", c.files);
        // Stands in for the udev lookup, and checks that it is asked about the accelerometer's
        // folder and not the light sensor's.
        IioAccelerometer iio(loop_, root_, [&](const std::filesystem::path& asked, const char* name) {
            EXPECT_EQ(asked, dir);
            EXPECT_STREQ(name, "ACCEL_MOUNT_MATRIX");
            return c.udevMatrix;
        });
        ASSERT_TRUE(iio.isAccelerometerAvailable());
        EXPECT_EQ(iio.device(), dir);
        const auto samples = collect(iio, 0.3, 300ms);
        ASSERT_EQ(samples.size(), 1u);
        EXPECT_NEAR(samples[0].x, c.expected.x, 1e-9);
        EXPECT_NEAR(samples[0].y, c.expected.y, 1e-9);
        EXPECT_NEAR(samples[0].z, c.expected.z, 1e-9);
    }
}

TEST_F(AccelerometerTest, IioFollowsTheRawValuesAndSkipsUnreadableSamples)
{
    const auto dir = device("iio:device0", kFlatFaceUp);
    IioAccelerometer iio(loop_, root_);
    std::vector<Acceleration> samples;
    iio.setAccelerometerUpdateInterval(0.3);
    iio.startAccelerometerUpdates([&](const Acceleration& s) { samples.push_back(s); });
    loop_.advance(300ms);
    // The temporary stream closes at the end of the statement, so the new value is in the file
    // before the loop moves on. 250 counts are 0.25 g.
    std::ofstream(dir / "in_accel_x_raw") << "250\n";
    loop_.advance(300ms);
    std::ofstream(dir / "in_accel_y_raw") << "garbage\n";
    loop_.advance(300ms);
    std::filesystem::remove(dir / "in_accel_y_raw");
    loop_.advance(300ms);
    // Four intervals passed, but the one with garbage and the one with the file gone delivered
    // nothing.
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_NEAR(samples[1].x, -0.25, 1e-9);
}

TEST_F(AccelerometerTest, NoAccelerometerDeliversNothing)
{
    device("iio:device0", {{"in_accel_x_raw", "1"}, {"in_accel_y_raw", "1"}});  // no z, no scale
    // Covers both a device with incomplete attributes and a root folder that does not exist.
    for (const auto& root : {root_, root_ / "missing"}) {
        IioAccelerometer none(loop_, root);
        EXPECT_FALSE(none.isAccelerometerAvailable());
        EXPECT_TRUE(collect(none, 0.3, 3s).empty());
        EXPECT_FALSE(none.isAccelerometerActive());
    }
}
