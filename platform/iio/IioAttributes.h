#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::iio {

// The first line of a sysfs attribute file.
std::optional<std::string> readLine(const std::filesystem::path& file);
// A decimal number filling the first line but for blanks.
std::optional<double> readNumber(const std::filesystem::path& file);
// "a, b, c; d, e, f; g, h, i": the rows of a mount matrix.
std::optional<std::array<double, 9>> parseMountMatrix(const std::string& text);
// The mount matrix of a channel type ("accel", "magn") from the most
// specific of the kernel's names: the type's own, then the device's shared
// one under either name. The first present decides; a malformed one is none.
std::optional<std::array<double, 9>> readMountMatrix(const std::filesystem::path& device, const std::string& type);
// A channel type's own attribute file ("in_magn_" + name) where there is
// one, else the device's shared one (name).
std::filesystem::path typeOrShared(const std::filesystem::path& device, const std::string& type,
                                   const std::string& name);
// The iio:device* folders under `root`, in order.
std::vector<std::filesystem::path> devices(const std::filesystem::path& root);

}  // namespace platform::iio
