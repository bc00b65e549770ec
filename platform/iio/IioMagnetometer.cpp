/*
 * Finds a magnetometer in sysfs and reads field samples from it in microteslas. The constructor
 * tries each device folder with open, which loads the scale, offset and raw limit of each axis and
 * the mount matrix, and then lets chooseRate settle the sampling interval for the device it took.
 * From then on read only uses those stored values and fetches fresh raw numbers, so calibration
 * attributes that change later are not noticed.
 */
#include "platform/iio/IioMagnetometer.h"

#include "platform/iio/IioAttributes.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace platform {

namespace {

constexpr const char* kAxes[] = {"x", "y", "z"};
constexpr double kMicroteslasPerGauss = 100;
// No magnetometer of a hand-held device reads beyond this (20 G): a larger
// value is a broken driver, not a field.
constexpr double kLargestField = 2000;
constexpr int kDefaultRawBits = 32;

std::string attribute(const char* axis, const std::string& name) { return "in_magn_" + std::string(axis) + "_" + name; }

// The axis's own attribute, else the one the axes share.
std::optional<double> readShared(const std::filesystem::path& device, const char* axis, const std::string& name)
{
    if (auto v = iio::readNumber(device / attribute(axis, name)))
        return v;
    return iio::readNumber(device / ("in_magn_" + name));
}

// The largest raw value of a buffered channel's type, "le:s16/16>>0";
// without one the raw attribute's own range.
double rawLimit(const std::filesystem::path& device, const char* axis)
{
    int bits = kDefaultRawBits;
    if (const auto type = iio::readLine(device / "scan_elements" / attribute(axis, "type"))) {
        const auto colon = type->find(':');
        const auto slash = type->find('/');
        // The slash must leave room for at least one digit after the sign letter. In
        // "le:s16/16>>0" the colon is at 2 and the slash at 6, so the digits start at 4 and read
        // as 16.
        if (colon != std::string::npos && slash != std::string::npos && slash > colon + 2) {
            const bool isSigned = (*type)[colon + 1] == 's';
            int parsed = 0;
            const char* first = type->data() + colon + 2;
            const auto [rest, error] = std::from_chars(first, type->data() + slash, parsed);
            // A signed type spends one bit on the sign: s16 gives 15 bits and a limit of 32767,
            // while u12 gives 4095.
            if (error == std::errc() && parsed >= 2 && parsed <= 64)
                bits = isSigned ? parsed - 1 : parsed;
        }
    }
    return std::ldexp(1.0, bits) - 1;
}

}  // namespace

IioMagnetometer::IioMagnetometer(std::filesystem::path root)
{
    for (const auto& d : iio::devices(root)) {
        if (open(d)) {
            // Set only once open has accepted the folder, because isAvailable rests on it;
            // chooseRate reads it, so it must come first.
            device_ = d;
            chooseRate();
            return;
        }
    }
}

bool IioMagnetometer::open(const std::filesystem::path& device)
{
    for (int i = 0; i < 3; ++i) {
        const auto scale = readShared(device, kAxes[i], "scale");
        // A zero scale would turn every reading into zero field, so such a device is passed over.
        // A refusal may leave earlier axes filled in, but the next device that is accepted
        // overwrites all three.
        if (!scale || !std::isfinite(*scale) || *scale == 0 ||
            !std::filesystem::exists(device / attribute(kAxes[i], "raw")))
            return false;
        scale_[i] = *scale;
        const double offset = readShared(device, kAxes[i], "offset").value_or(0);
        offset_[i] = std::isfinite(offset) ? offset : 0;
        rawLimit_[i] = rawLimit(device, kAxes[i]);
    }
    mount_ = iio::readMountMatrix(device, "magn").value_or(mount_);
    return true;
}

// Picks the offered rate closest to kWantedRate; on a tie the one listed first stays. From "5 12
// 100" it takes 12, and the interval becomes 1000 / 12, rounded to 83 ms. With no usable offer the
// interval keeps its default of 100 ms.
void IioMagnetometer::chooseRate()
{
    const auto offered = iio::readLine(iio::typeOrShared(device_, "magn", "sampling_frequency_available"));
    if (!offered)
        return;
    std::istringstream words(*offered);
    double best = 0;
    for (std::string word; words >> word;) {
        double rate = 0;
        const auto [rest, error] = std::from_chars(word.data(), word.data() + word.size(), rate);
        // The cap of 1000 keeps the interval at 1 ms or more, and words that are not wholly a
        // number are skipped.
        if (error == std::errc() && rest == word.data() + word.size() && rate > 0 && rate <= 1000 &&
            (best == 0 || std::abs(rate - kWantedRate) < std::abs(best - kWantedRate)))
            best = rate;
    }
    if (best == 0)
        return;
    interval_ = std::chrono::milliseconds(std::lround(1000 / best));
    // Asking may be refused (the attribute is root's); the timer keeps the
    // rate either way.
    const auto setting = iio::typeOrShared(device_, "magn", "sampling_frequency");
    std::error_code error;
    if (std::filesystem::exists(setting, error)) {
        char text[32];
        const auto [end, failure] = std::to_chars(text, text + sizeof text, best);
        std::ofstream(setting) << std::string_view(text, failure == std::errc() ? end - text : 0) << "\n";
    }
}

// Stops at the first axis that fails, so microteslas may then be partly filled and counts only
// when failure is None. With raw 300, offset 0 and scale 0.0015 an axis reads 0.45 G, or 45 µT.
IioMagnetometer::Sample IioMagnetometer::read() const
{
    Sample sample;
    for (int i = 0; i < 3; ++i) {
        const auto path = device_ / attribute(kAxes[i], "raw");
        const auto raw = iio::readNumber(path);
        if (!raw) {
            std::error_code error;
            // A file that is still there but gives no number is a failed read; one that is gone
            // means the device itself has left.
            sample.failure = std::filesystem::exists(path, error) ? Failure::Unreadable : Failure::Vanished;
            return sample;
        }
        if (!std::isfinite(*raw)) {
            sample.failure = Failure::Unreadable;
            return sample;
        }
        // Checked on the raw value, before the offset shifts it. For a signed 16-bit channel both
        // -32768 and 32767 count as saturated.
        if (std::abs(*raw) >= rawLimit_[i]) {
            sample.failure = Failure::Saturated;
            return sample;
        }
        sample.microteslas[i] = (*raw + offset_[i]) * scale_[i] * kMicroteslasPerGauss;
        // Negating the less-than makes a NaN fail as well, which a plain >= would let through.
        if (!(std::abs(sample.microteslas[i]) < kLargestField)) {
            sample.failure = Failure::Saturated;
            return sample;
        }
    }
    return sample;
}

}  // namespace platform
