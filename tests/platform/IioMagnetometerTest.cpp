/*
 * Checks which sysfs attribute the magnetometer driver uses when several names could give the same
 * setting. Ordinary files in a temporary folder play the sysfs tree, so no hardware is needed.
 * Each case rebuilds that tree through the fixture and then constructs an IioMagnetometer on its
 * root, so the attributes must be on disk before the device object exists. The mount matrix cases
 * ask the device for the outcome; the rate cases also read back the file that it wrote.
 */
#include "platform/iio/IioAttributes.h"
#include "platform/iio/IioMagnetometer.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace std::chrono_literals;
using platform::IioMagnetometer;

namespace {

using Files = std::map<std::string, std::string>;

class IioMagnetometerTest : public ::testing::Test {
protected:
    // A magnetometer of the fake sysfs tree with `files` beside its channels.
    std::filesystem::path magnetometer(const Files& files)
    {
        // Clears what the case before left, or the next device would still find those attributes.
        std::filesystem::remove_all(root_);
        const auto dir = root_ / "iio:device0";
        std::filesystem::create_directories(dir);
        Files all = {
            {"in_magn_x_raw", "1"}, {"in_magn_y_raw", "2"}, {"in_magn_z_raw", "3"}, {"in_magn_scale", "0.001"}};
        // insert keeps the entry already present for a duplicate key, so a case can add attributes
        // but not replace the four above.
        all.insert(files.begin(), files.end());
        for (const auto& [file, text] : all)
            std::ofstream(dir / file) << text << "\n";
        return dir;
    }

    testsupport::TemporaryDirectory folder_{"iio-magn"};
    // Initialised from folder_, so it must stay declared after it.
    std::filesystem::path root_ = folder_.path();
};

const std::string kTurned = "0, -1, 0; 1, 0, 0; 0, 0, 1";
const std::string kFlipped = "-1, 0, 0; 0, -1, 0; 0, 0, 1";
// kTurned row by row: its second row, 1, 0, 0, is elements 3 to 5.
constexpr std::array<double, 9> kTurnedRows{0, -1, 0, 1, 0, 0, 0, 0, 1};
constexpr std::array<double, 9> kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace

// ak8975 magnetometers give only the shared in_mount_matrix.
TEST_F(IioMagnetometerTest, MountMatrixFromTheMostSpecificName)
{
    // The malformed matrix has four numbers in place of nine; it is dropped whole for the identity
    // and not filled up.
    const struct {
        const char* what;
        Files files;
        std::array<double, 9> expected;
    } cases[] = {
        {"none", {}, kIdentity},
        {"the shared in_mount_matrix", {{"in_mount_matrix", kTurned}}, kTurnedRows},
        {"mount_matrix", {{"mount_matrix", kTurned}}, kTurnedRows},
        {"the magnetometer's own first",
         {{"in_magn_mount_matrix", kTurned}, {"in_mount_matrix", kFlipped}, {"mount_matrix", kFlipped}},
         kTurnedRows},
        {"in_mount_matrix before mount_matrix",
         {{"in_mount_matrix", kTurned}, {"mount_matrix", kFlipped}},
         kTurnedRows},
        {"the accelerometer's is not the magnetometer's", {{"in_accel_mount_matrix", kTurned}}, kIdentity},
        {"malformed", {{"in_mount_matrix", "0, -1, 0; 1"}}, kIdentity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        magnetometer(c.files);
        const IioMagnetometer device(root_);
        ASSERT_TRUE(device.isAvailable());
        EXPECT_EQ(device.mountMatrix(), c.expected);
    }
}

TEST_F(IioMagnetometerTest, RateFromTheSharedSamplingFrequencyWhenTheChannelHasNone)
{
    // 12.5 readings a second make 1000 / 12.5 = 80 ms. In the shared pair case 25 is listed and
    // already set, and 12.5 is still chosen. With no attribute the interval is 100 ms and no file
    // is read back.
    const struct {
        const char* what;
        Files files;
        std::chrono::milliseconds interval;
        const char* written;  // the attribute asked for 12.5 a second
    } cases[] = {
        {"the channel's own pair",
         {{"in_magn_sampling_frequency_available", "5 12.5"},
          {"in_magn_sampling_frequency", "5"},
          {"sampling_frequency_available", "50"},
          {"sampling_frequency", "50"}},
         80ms,
         "in_magn_sampling_frequency"},
        {"the shared pair",
         {{"sampling_frequency_available", "1.5 5 12.5 25"}, {"sampling_frequency", "25"}},
         80ms,
         "sampling_frequency"},
        {"the channel's list, the shared setting",
         {{"in_magn_sampling_frequency_available", "5 12.5"}, {"sampling_frequency", "5"}},
         80ms,
         "sampling_frequency"},
        {"neither", {}, 100ms, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto dir = magnetometer(c.files);
        const IioMagnetometer device(root_);
        EXPECT_EQ(device.interval(), c.interval);
        if (c.written) {
            EXPECT_EQ(platform::iio::readNumber(dir / c.written), 12.5);
        }
    }
}
