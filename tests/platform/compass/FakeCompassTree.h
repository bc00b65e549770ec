#pragma once

#include "platform/compass/Vector3.h"
#include "platform/geodesy/MagneticDeclination.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace testsupport {

// How a device is held: the compass direction of its top edge projected
// into the horizontal plane (degrees from magnetic north), how far the top
// edge is raised (pitch) and then how far the right edge is lowered about
// the top edge (roll).
struct Attitude {
    double heading = 0;
    double pitch = 0;
    double roll = 0;
};

// The device's axes (x right edge, y top edge, z out of the screen) in the
// magnetic north-east-down frame.
struct DeviceAxes {
    platform::Vector3 x, y, z;
};

inline DeviceAxes axesOf(const Attitude& a)
{
    const double k = M_PI / 180;
    const double h = a.heading * k, p = a.pitch * k, r = a.roll * k;
    const platform::Vector3 top{std::cos(h), std::sin(h), 0};
    const platform::Vector3 right{-std::sin(h), std::cos(h), 0};
    const platform::Vector3 up{0, 0, -1};
    const platform::Vector3 y = top * std::cos(p) + up * std::sin(p);
    const platform::Vector3 z1 = top * -std::sin(p) + up * std::cos(p);
    return {right * std::cos(r) - z1 * std::sin(r), y, right * std::sin(r) + z1 * std::cos(r)};
}

// Degrees from magnetic north of a world direction's horizontal part.
inline double compassDirection(const platform::Vector3& v)
{
    const double d = std::atan2(v.y, v.x) * 180 / M_PI;
    return d < 0 ? d + 360 : d;
}

inline double angleBetween(double a, double b) { return std::abs(std::remainder(a - b, 360.0)); }

// A sysfs tree with an accelerometer (iio:device0) and a magnetometer
// (iio:device1) that read what a device held at an attitude would read in a
// field, with the magnetometer's hard and soft iron and its mounting.
class FakeCompassTree {
public:
    static constexpr double kMagnScale = 0.0001;       // gauss per count
    static constexpr double kAccelScale = 0.00980665;  // m/s² per count

    // `field` in nanoteslas, as the model gives it.
    FakeCompassTree(std::filesystem::path root, const platform::MagneticDeclination::Field& field)
        : root_(std::move(root)), field_{std::hypot(field.north, field.east) / 1000, 0, field.down / 1000}
    {
        write("iio:device0", {{"name", "accel"}, {"in_accel_scale", std::to_string(kAccelScale)}});
        write("iio:device1", {{"name", "magn"}, {"in_magn_scale", "0.0001"}});
        hold({});
    }

    platform::Vector3 hardIron;                              // µT added in the sensor's axes
    platform::Vector3 softIron{1, 1, 1};                     // per sensor axis, before the hard iron
    std::array<double, 9> mount{1, 0, 0, 0, 1, 0, 0, 0, 1};  // sensor to device, rows
    platform::Vector3 extraField;                            // µT in the device's axes: a magnet nearby

    std::filesystem::path magnetometer() const { return root_ / "iio:device1"; }
    double fieldStrength() const { return platform::length(field_); }
    double horizontalStrength() const { return field_.x; }

    void hold(const Attitude& a)
    {
        const DeviceAxes axes = axesOf(a);
        const platform::Vector3 device =
            platform::Vector3{dot(field_, axes.x), dot(field_, axes.y), dot(field_, axes.z)} + extraField;
        const platform::Vector3 down{axes.x.z, axes.y.z, axes.z.z};
        // The sensor's axes are the mount's inverse, its transpose, of the device's.
        const auto& m = mount;
        const platform::Vector3 sensor{m[0] * device.x + m[3] * device.y + m[6] * device.z,
                                       m[1] * device.x + m[4] * device.y + m[7] * device.z,
                                       m[2] * device.x + m[5] * device.y + m[8] * device.z};
        const platform::Vector3 measured = platform::scaled(sensor, softIron) + hardIron;
        write("iio:device1", {{"in_magn_x_raw", counts(measured.x / 100 / kMagnScale)},
                              {"in_magn_y_raw", counts(measured.y / 100 / kMagnScale)},
                              {"in_magn_z_raw", counts(measured.z / 100 / kMagnScale)}});
        // The kernel reports the push that holds the device up.
        const double perG = 9.80665 / kAccelScale;
        write("iio:device0", {{"in_accel_x_raw", counts(-down.x * perG)},
                              {"in_accel_y_raw", counts(-down.y * perG)},
                              {"in_accel_z_raw", counts(-down.z * perG)}});
    }

    void write(const std::string& device, const std::map<std::string, std::string>& files) const
    {
        const auto dir = root_ / device;
        std::filesystem::create_directories(dir);
        for (const auto& [file, text] : files)
            std::ofstream(dir / file) << text << "\n";
    }

private:
    static std::string counts(double value) { return std::to_string(std::lround(value)); }

    std::filesystem::path root_;
    platform::Vector3 field_;  // magnetic north-east-down, µT
};

}  // namespace testsupport
