#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>

namespace platform {

// A Linux Industrial I/O magnetometer read through sysfs: the first
// iio:device* under the root with in_magn_{x,y,z}_raw and a scale (per axis
// or shared). The kernel's rule gives gauss, (raw + offset) × scale, and
// 1 G is 100 µT. Samples stay in the sensor's own axes, where its hard and
// soft iron lie; mountMatrix() turns them into the device's.
class IioMagnetometer {
public:
    using Vector = std::array<double, 3>;

    static constexpr double kWantedRate = 10;  // samples a second

    enum class Failure { None, Unreadable, Saturated, Vanished };
    struct Sample {
        Vector microteslas{};
        Failure failure = Failure::None;
    };

    explicit IioMagnetometer(std::filesystem::path root = "/sys/bus/iio/devices");

    bool isAvailable() const { return !device_.empty(); }
    // The device folder in use; empty when none was found.
    const std::filesystem::path& device() const { return device_; }

    // The rate the device offers nearest 10 a second (asked of the device
    // when it lets us), else 10 a second. The offer and the setting are
    // each the magnetometer's own attribute, else the device's shared one.
    std::chrono::milliseconds interval() const { return interval_; }
    // Rows of the sensor-to-device rotation (iio::readMountMatrix).
    const std::array<double, 9>& mountMatrix() const { return mount_; }

    // One sample, in the sensor's axes.
    Sample read() const;

private:
    bool open(const std::filesystem::path& device);
    void chooseRate();

    std::filesystem::path device_;
    std::array<double, 3> scale_{};
    std::array<double, 3> offset_{};
    // Raw values at or beyond these are the sensor's end stops.
    std::array<double, 3> rawLimit_{};
    std::array<double, 9> mount_{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::chrono::milliseconds interval_{100};
};

}  // namespace platform
