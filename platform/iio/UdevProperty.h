#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace platform::iio {

// A property that udev gives a sysfs device (ACCEL_MOUNT_MATRIX from
// systemd's sensor database); none where udev has none, or for a folder
// that is not a device under /sys.
using DeviceProperty = std::function<std::optional<std::string>(const std::filesystem::path& device, const char* name)>;

// udev's own answer, through libudev.
std::optional<std::string> udevProperty(const std::filesystem::path& device, const char* name);

}  // namespace platform::iio
