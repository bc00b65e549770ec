#include "platform/iio/IioAccelerometer.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr double kStandardGravity = 9.80665;  // m/s² in one g
constexpr const char* kAxes[] = {"x", "y", "z"};

std::optional<std::string> readLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    return line;
}

std::optional<double> readNumber(const std::filesystem::path& file)
{
    const auto line = readLine(file);
    if (!line) {
        return std::nullopt;
    }
    const char* begin = line->data();
    const char* end = begin + line->size();
    while (begin < end && *begin == ' ') {
        ++begin;
    }
    double value = 0;
    const auto [rest, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || rest == begin) {
        return std::nullopt;
    }
    return value;
}

// The axis's own attribute, else the one the axes share.
std::optional<double> readAttribute(const std::filesystem::path& device, const char* axis, const std::string& name)
{
    if (auto v = readNumber(device / ("in_accel_" + std::string(axis) + "_" + name))) {
        return v;
    }
    return readNumber(device / ("in_accel_" + name));
}

// "a, b, c; d, e, f; g, h, i", the rows of the matrix.
std::optional<std::array<double, 9>> parseMountMatrix(const std::string& text)
{
    std::array<double, 9> m{};
    std::size_t n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && n < m.size()) {
        while (p < end && (*p == ' ' || *p == ',' || *p == ';')) {
            ++p;
        }
        const auto [rest, error] = std::from_chars(p, end, m[n]);
        if (error != std::errc()) {
            return std::nullopt;
        }
        p = rest;
        ++n;
    }
    if (n != m.size()) {
        return std::nullopt;
    }
    return m;
}

}  // namespace

IioAccelerometer::IioAccelerometer(RunLoop& loop, std::filesystem::path root) : Accelerometer(loop)
{
    std::error_code error;
    std::vector<std::filesystem::path> devices;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        if (entry.path().filename().string().starts_with("iio:device")) {
            devices.push_back(entry.path());
        }
    }
    std::sort(devices.begin(), devices.end());
    for (const auto& d : devices) {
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
    for (const char* name : {"in_accel_mount_matrix", "mount_matrix"}) {
        if (const auto text = readLine(device / name)) {
            mount_ = parseMountMatrix(*text).value_or(mount_);
            break;
        }
    }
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
        sensor[i] = (*raw + offset_[i]) * scale_[i] / kStandardGravity;
    }
    std::array<double, 3> frame{};
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 3; ++k) {
            frame[row] += mount_[row * 3 + k] * sensor[k];
        }
    }
    // The kernel reports the push that holds the device up (+1 g on z lying
    // face up); the level wants the direction of the ground.
    return Acceleration{-frame[0], -frame[1], -frame[2]};
}

}  // namespace platform
