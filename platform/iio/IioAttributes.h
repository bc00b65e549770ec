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
// The iio:device* folders under `root`, in order.
std::vector<std::filesystem::path> devices(const std::filesystem::path& root);

}  // namespace platform::iio
