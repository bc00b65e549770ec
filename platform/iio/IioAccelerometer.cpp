#include "platform/iio/IioAccelerometer.h"

#include "platform/iio/IioAttributes.h"

#include <string>

namespace platform {

namespace {

constexpr double kStandardGravity = 9.80665;  // m/s² in one g
constexpr const char* kAxes[] = {"x", "y", "z"};

using iio::readNumber;

// The axis's own attribute, else the one the axes share.
std::optional<double> readAttribute(const std::filesystem::path& device, const char* axis, const std::string& name)
{
    if (auto v = readNumber(device / ("in_accel_" + std::string(axis) + "_" + name))) {
        return v;
    }
    return readNumber(device / ("in_accel_" + name));
}

}  // namespace

IioAccelerometer::IioAccelerometer(RunLoop& loop, std::filesystem::path root, iio::DeviceProperty property)
    : Accelerometer(loop), property_(std::move(property))
{
    for (const auto& d : iio::devices(root)) {
        if (open(d)) {
            device_ = d;
            return;
        }
    }
}

bool IioAccelerometer::open(const std::filesystem::path& device)
{
    for (int i = 0; i < 3; ++i) {
        const auto scale = readAttribute(device, kAxes[i], "scale");
        if (!scale || !std::filesystem::exists(device / ("in_accel_" + std::string(kAxes[i]) + "_raw"))) {
            return false;
        }
        scale_[i] = *scale;
        offset_[i] = readAttribute(device, kAxes[i], "offset").value_or(0);
    }
    // udev's matrix corrects drivers that give a wrong one or none.
    std::optional<std::array<double, 9>> matrix;
    if (const auto corrected = property_(device, "ACCEL_MOUNT_MATRIX"))
        matrix = iio::parseMountMatrix(*corrected);
    if (!matrix)
        matrix = iio::readMountMatrix(device, "accel");
    mount_ = matrix.value_or(mount_);
    return true;
}

std::optional<Acceleration> IioAccelerometer::readAcceleration()
{
    std::array<double, 3> sensor{};
    for (int i = 0; i < 3; ++i) {
        const auto raw = readNumber(device_ / ("in_accel_" + std::string(kAxes[i]) + "_raw"));
        if (!raw) {
            return std::nullopt;
        }
        // With offset 0 and scale 0.00980665, a raw 1000 is 9.80665 m/s², or 1 g.
        sensor[i] = (*raw + offset_[i]) * scale_[i] / kStandardGravity;
    }
    std::array<double, 3> frame{};
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 3; ++k) {
            // The matrix is stored row by row, so row * 3 + k is column k of that row.
            frame[row] += mount_[row * 3 + k] * sensor[k];
        }
    }
    // The kernel reports the push that holds the device up (+1 g on z lying
    // face up); the level wants the direction of the ground.
    return Acceleration{-frame[0], -frame[1], -frame[2]};
}

}  // namespace platform
