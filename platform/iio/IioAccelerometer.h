#pragma once

#include "platform/Accelerometer.h"
#include "platform/iio/UdevProperty.h"

#include <array>
#include <filesystem>

namespace platform {

// A Linux Industrial I/O accelerometer read through sysfs: the first
// iio:device* under the root with in_accel_{x,y,z}_raw. Values follow the
// kernel's rules: (raw + offset) × scale in m/s², turned into the device's
// frame by the mount matrix: udev's ACCEL_MOUNT_MATRIX where `property`
// gives a well-formed one, else the driver's (iio::readMountMatrix), else
// none.
class IioAccelerometer final : public Accelerometer {
public:
    IioAccelerometer(RunLoop& loop, std::filesystem::path root = "/sys/bus/iio/devices",
                     iio::DeviceProperty property = iio::udevProperty);

    bool isAccelerometerAvailable() const override { return !device_.empty(); }
    // The device folder in use; empty when none was found.
    const std::filesystem::path& device() const { return device_; }

protected:
    std::optional<Acceleration> readAcceleration() override;

private:
    bool open(const std::filesystem::path& device);

    iio::DeviceProperty property_;
    std::filesystem::path device_;
    std::array<double, 3> scale_{};
    std::array<double, 3> offset_{};
    std::array<double, 9> mount_{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace platform
