/*
 * Runs the magnetometer compass and its heading source against a fake sysfs tree, on a run loop
 * whose time the tests advance by hand. A pose is written to the tree as raw counts; advancing the
 * loop lets the compass sample them. Headings, errors and prompt questions then arrive at the
 * recorder, while the calibration state lands in the shared status. The simulated sensor has iron
 * errors, so tests that need a calibration first turn the device through many poses. Each launch
 * builds a new compass on the same tree and store file.
 */
#include "platform/ManualRunLoop.h"
#include "platform/compass/MagnetometerCompass.h"
#include "platform/compass/MagnetometerHeadingSource.h"
#include "platform/iio/IioAccelerometer.h"
#include "platform/iio/IioAttributes.h"
#include "tests/platform/compass/FakeCompassTree.h"
#include "tests/support/ShippedData.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace std::chrono_literals;
using platform::CompassStatus;
using platform::MagnetometerCompass;
using testsupport::Attitude;

namespace {

struct Recorder : platform::LocationSourceDelegate {
    void headingUpdated(const platform::HeadingEvent& event) override { headings.push_back(event); }
    void locationFailed(const platform::LocationError& error) override { errors.push_back(error.code); }
    bool shouldDisplayHeadingCalibration() override
    {
        // Counted before the answer is given, so a prompt that is refused counts as well.
        ++asked;
        return showPrompt;
    }
    std::vector<platform::HeadingEvent> headings;
    std::vector<int32_t> errors;
    int asked = 0;
    bool showPrompt = true;
};

// Turns round every axis, as a user calibrating does.
std::vector<Attitude> turn()
{
    std::vector<Attitude> poses;
    for (double heading = 0; heading < 360; heading += 30)
        for (const double pitch : {-70.0, 0.0, 70.0})
            for (const double roll : {-120.0, 0.0, 120.0, 180.0})
                poses.push_back({heading, pitch, roll});
    // 12 headings by 3 pitches by 4 rolls make 144 poses, which take 14.4 s of loop time at 100 ms
    // each.
    return poses;
}

class MagnetometerCompassTest : public ::testing::Test {
protected:
    MagnetometerCompassTest()
    {
        services.mainLoop = &loop;
        // Reads the same tree as the magnetometer, so both sensors report one attitude.
        services.accelerometers = [this] { return std::make_unique<platform::IioAccelerometer>(loop, root); };
        // The offset is about 76 µT long, more than the Earth's field there, so headings are far
        // off until it is calibrated away. It shows from the next hold() on: the counts written by
        // the tree's constructor are still free of iron.
        tree.hardIron = {25, -40, 60};
        tree.softIron = {1.1, 0.95, 1.0};
    }

    // A fresh compass on the tree, as a new launch makes it.
    void launch()
    {
        // Both go before the new compass is made. The source was given a share of the old one, so
        // resetting `compass` alone need not end it before the store file is opened again.
        source.reset();
        compass.reset();
        // The compass reports into this same object, so a Good left from the launch before would
        // pass for a new one.
        status = {};
        compass = std::make_shared<MagnetometerCompass>(services, std::make_unique<platform::IioMagnetometer>(root),
                                                        platform::DefaultsStore::open(storeFile), status);
        source = std::make_unique<platform::MagnetometerHeadingSource>(compass);
        source->setDelegate(&recorder);
        // Takes the place of a fix. The strengths come from the tree itself, so a calibrated
        // reading agrees with them as long as no extra field is set.
        source->setExpectedField(tree.fieldStrength(), tree.horizontalStrength());
        source->startUpdatingHeading();
    }

    void hold(const Attitude& a, platform::RunLoop::Duration span = 100ms)
    {
        // The pose is written before time moves, so the samples within the span see the new one.
        // The default span of 100 ms is enough for one heading.
        tree.hold(a);
        loop.advance(span);
    }

    void turnAround()
    {
        for (const Attitude& a : turn())
            hold(a);
    }

    double headingAt(const Attitude& a)
    {
        const size_t before = recorder.headings.size();
        hold(a);
        // NAN when no new heading came: comparisons with it are false, so the caller's expectation
        // fails instead of passing on an older heading.
        return recorder.headings.size() > before ? recorder.headings.back().magneticHeading : NAN;
    }

    // The order of declaration matters. `tree` is built from `root`, and members are destroyed in
    // reverse, so the source and the compass go before the status, the services and the loop they
    // were given.
    platform::ManualRunLoop loop;
    platform::Services services;
    testsupport::TemporaryDirectory folder{"compass"};
    std::filesystem::path root = folder.path() / "iio";
    std::filesystem::path storeFile = folder.path() / "defaults.json";
    testsupport::FakeCompassTree tree{root, testsupport::shippedMagneticModel().fieldAt(47.3663, 8.5432, 408, 2026.4)};
    CompassStatus status;
    std::shared_ptr<MagnetometerCompass> compass;
    std::unique_ptr<platform::MagnetometerHeadingSource> source;
    Recorder recorder;
};

}  // namespace

TEST_F(MagnetometerCompassTest, HeadingsWithin1DegreeOnceCalibratedAndAfterTheNextLaunch)
{
    // The sensor sits a quarter turn about z: the device's x is the sensor's minus y, and its y
    // the sensor's x. The fake applies this matrix and the file below announces the same one to
    // the compass; if the two differed, the headings would not fit.
    tree.mount = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    tree.write("iio:device1", {{"in_magn_mount_matrix", "0, -1, 0; 1, 0, 0; 0, 0, 1"}});
    launch();
    EXPECT_GT(testsupport::angleBetween(headingAt({100, 0, 0}), 100), 5);  // the iron still shows
    EXPECT_EQ(status.calibration, CompassStatus::Calibration::Calibrating);

    turnAround();
    EXPECT_EQ(status.calibration, CompassStatus::Calibration::Good);
    EXPECT_GE(status.directionsSeen, status.directionsWanted);

    // Each pass ends with a launch, so the second works from the calibration read back from the
    // store file.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "calibrated" : "next launch, no turning");
        for (const double heading : {0.0, 37.0, 123.0, 271.0})
            for (const double pitch : {-60.0, 0.0, 60.0})
                for (const double roll : {-60.0, 0.0, 60.0}) {
                    SCOPED_TRACE(testing::Message() << heading << " " << pitch << " " << roll);
                    EXPECT_LT(testsupport::angleBetween(headingAt({heading, pitch, roll}), heading), 1.0);
                }
        const auto& last = recorder.headings.back();
        // The event carries the corrected field: within 2 %, about 1 µT of 48, although the raw
        // reading has 76 µT of iron in it.
        EXPECT_NEAR(std::hypot(last.x, last.y, last.z), tree.fieldStrength(), 0.02 * tree.fieldStrength());
        launch();
        // Already true before the loop has moved, so it comes from the store and not from new
        // samples.
        EXPECT_TRUE(compass->calibration().isCalibrated());
    }
}

TEST_F(MagnetometerCompassTest, OrientationCodesReferToTheirEdge)
{
    launch();
    turnAround();
    const struct {
        int32_t code;
        double offset;
    } cases[] = {{1, 0}, {2, 180}, {3, 90}, {4, 270}, {5, 0}, {6, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        source->setHeadingOrientation(c.code);
        // The sum may pass 360, as 200 + 270 = 470 does; angleBetween takes out whole turns, so
        // that is compared as 110.
        EXPECT_LT(testsupport::angleBetween(headingAt({200, 0, 0}), 200 + c.offset), 1.0);
    }
}

TEST_F(MagnetometerCompassTest, PromptAfterASecondOfNeedAndDownWhenGood)
{
    launch();
    // The need has to last a second: after 0.9 s nothing is asked, after 1.1 s the question has
    // come.
    hold({0, 0, 0}, 900ms);
    EXPECT_EQ(recorder.asked, 0);
    hold({0, 0, 0}, 200ms);
    EXPECT_EQ(recorder.asked, 1);
    EXPECT_TRUE(status.promptShown);
    hold({0, 0, 0}, 2s);
    EXPECT_EQ(recorder.asked, 1);  // asked once while it stays up

    turnAround();
    EXPECT_EQ(status.calibration, CompassStatus::Calibration::Good);
    EXPECT_FALSE(status.promptShown);

    // A magnet: interference at once, the prompt only once it lasts.
    tree.extraField = {30, 0, 0};
    hold({0, 0, 0});
    EXPECT_EQ(status.calibration, CompassStatus::Calibration::Interference);
    // With the 100 ms before, this is 0.6 s of interference. That is under a second, so `asked` is
    // still 1 once the magnet is gone.
    hold({0, 0, 0}, 500ms);
    tree.extraField = {};
    hold({0, 0, 0});
    EXPECT_EQ(status.calibration, CompassStatus::Calibration::Good);
    EXPECT_EQ(recorder.asked, 1);

    // Lying flat, the device's z points up, so minus z adds to the downward field: some 43 µT
    // become 58. The horizontal part and with it the heading stay the same; only the strength
    // gives the magnet away.
    tree.extraField = {0, 0, -15};
    recorder.showPrompt = false;
    hold({0, 0, 0}, 1500ms);
    EXPECT_EQ(recorder.asked, 2);
    EXPECT_FALSE(status.promptShown);  // the provider said no

    // Without a fix there is nothing to compare with.
    source->setExpectedField(0, 0);
    // The magnet is still there, but an expected field of zero switches the comparison off.
    hold({0, 0, 0});
    EXPECT_EQ(status.calibration, CompassStatus::Calibration::Good);
}

// How far a heading can be trusted: a few degrees once calibrated and
// still in the model's field, many beside a magnet, unknown before the
// calibration and without a model field.
TEST_F(MagnetometerCompassTest, TheHeadingsSpreadFollowsTheCalibrationAndTheField)
{
    launch();
    hold({0, 0, 0});
    // The model's field is known here; it is the calibration that is still lacking.
    EXPECT_EQ(status.headingSpread, std::nullopt);

    turnAround();
    hold({40, 0, 0});
    ASSERT_TRUE(status.headingSpread);
    const int still = *status.headingSpread;
    EXPECT_GE(still, 2);
    EXPECT_LE(still, 5);
    hold({40, 0, 90});
    EXPECT_GT(*status.headingSpread, still);  // on its side, the ground's direction counts for more

    tree.extraField = {0, 0, -15};
    hold({40, 0, 0});
    EXPECT_GE(*status.headingSpread, 25);
    tree.extraField = {};

    // The other way to an unknown spread: the device is still calibrated, but zero strengths mean
    // there is no model field.
    source->setExpectedField(0, 0);
    hold({40, 0, 0});
    EXPECT_EQ(status.headingSpread, std::nullopt);
}

TEST_F(MagnetometerCompassTest, TroubleWithTheDeviceIsOneLocationErrorPerSpell)
{
    // Declares signed 16-bit samples, which makes the -32768 below the end of the sensor's range.
    // Written before the launch, so that the new compass finds it.
    tree.write(
        "iio:device1/scan_elements",
        {{"in_magn_x_type", "le:s16/16>>0"}, {"in_magn_y_type", "le:s16/16>>0"}, {"in_magn_z_type", "le:s16/16>>0"}});
    launch();
    hold({10, 0, 0});
    ASSERT_EQ(recorder.headings.size(), 1u);

    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        int32_t code;
    } cases[] = {
        {"garbage", {{"in_magn_y_raw", "12abc"}}, MagnetometerCompass::kMagnetometerUnreadable},
        {"empty", {{"in_magn_y_raw", ""}}, MagnetometerCompass::kMagnetometerUnreadable},
        {"saturated", {{"in_magn_x_raw", "-32768"}}, MagnetometerCompass::kMagnetometerSaturated},
        {"beyond any field", {{"in_magn_z_raw", "1e9"}}, MagnetometerCompass::kMagnetometerSaturated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.errors.clear();
        recorder.headings.clear();
        tree.write("iio:device1", c.files);
        // Long enough for many samples that fail alike, of which only the first may be reported.
        loop.advance(1s);
        EXPECT_EQ(recorder.errors, std::vector<int32_t>{c.code});
        EXPECT_TRUE(recorder.headings.empty());
        // Writing a pose replaces all three raw files and so clears the fault. The good sample
        // ends the spell; without it the second unreadable case would continue the first and raise
        // no error.
        hold({10, 0, 0});  // answers again
        EXPECT_EQ(recorder.headings.size(), 1u);
    }

    recorder.errors.clear();
    recorder.headings.clear();
    // From here on only the loop is advanced, since hold() would create the directory again.
    std::filesystem::remove_all(tree.magnetometer());
    loop.advance(2s);
    EXPECT_EQ(recorder.errors, std::vector<int32_t>{MagnetometerCompass::kMagnetometerGone});
    EXPECT_TRUE(recorder.headings.empty());
}

TEST_F(MagnetometerCompassTest, NoMagnetometerIsALocationErrorOnceHeadingsStart)
{
    // hold() writes only the raw counts, so the scale stays away once removed.
    std::filesystem::remove(tree.magnetometer() / "in_magn_scale");  // a device without scale files
    launch();
    EXPECT_TRUE(recorder.errors.empty());  // not from inside the start
    loop.advance(3s);
    EXPECT_EQ(recorder.errors, std::vector<int32_t>{MagnetometerCompass::kNoMagnetometer});
    EXPECT_TRUE(recorder.headings.empty());
}

TEST_F(MagnetometerCompassTest, SamplesAtTheOfferedRateNearestTen)
{
    // 12.5 lies 2.5 from ten and 5 lies 5 away, so 12.5 is chosen and written back over the 25.
    // Its period is 80 ms, which makes 10 headings in the 800 ms below.
    tree.write("iio:device1",
               {{"in_magn_sampling_frequency_available", "1.5 5 12.5 25"}, {"in_magn_sampling_frequency", "25"}});
    launch();
    loop.advance(800ms);
    EXPECT_EQ(recorder.headings.size(), 10u);
    EXPECT_EQ(platform::iio::readNumber(tree.magnetometer() / "in_magn_sampling_frequency"), 12.5);

    source->stopUpdatingHeading();
    loop.advance(1s);
    EXPECT_EQ(recorder.headings.size(), 10u);
}
