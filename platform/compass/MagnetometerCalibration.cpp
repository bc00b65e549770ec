#include "platform/compass/MagnetometerCalibration.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

const std::string kPrefix = "compassCalibration.";
const char* const kAxisNames[] = {"X", "Y", "Z"};
constexpr double kNanoteslasPerMicrotesla = 1000;
constexpr double kMillionths = 1e6;
// Samples between fits while no new direction arrives.
constexpr int kRefitEvery = 10;
// What a hand-held device's sensor can plausibly need.
constexpr double kLargestOffset = 2000;
constexpr double kSmallestRadius = 5;
constexpr double kLargestRadius = 1000;
constexpr double kLargestAxisRatio = 2;
// Keep a new correction only once it has moved this far from the kept one.
constexpr double kKeptOffsetStep = 0.5;
constexpr double kKeptScaleStep = 0.005;
// The provisional centre moves this far, µT, before the samples are sorted again.
constexpr double kCentreStep = 2;

double& axis(Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
double axis(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Solves m·x = r in place by elimination with partial pivoting; false when
// the system is singular.
bool solve(std::array<std::array<double, 7>, 6>& m, std::array<double, 6>& x)
{
    constexpr int n = 6;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::abs(m[row][col]) > std::abs(m[pivot][col]))
                pivot = row;
        if (!(std::abs(m[pivot][col]) > 1e-300))
            return false;
        std::swap(m[col], m[pivot]);
        for (int row = col + 1; row < n; ++row) {
            const double f = m[row][col] / m[col][col];
            for (int k = col; k <= n; ++k)
                m[row][k] -= f * m[col][k];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        double sum = m[row][n];
        for (int k = row + 1; k < n; ++k)
            sum -= m[row][k] * x[k];
        x[row] = sum / m[row][row];
    }
    return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

MagnetometerCalibration::MagnetometerCalibration(std::shared_ptr<DefaultsStore> store) : store_(std::move(store))
{
    if (!store_ || !store_->boolForKey(kPrefix + "isSet"))
        return;
    Correction restored;
    for (int i = 0; i < 3; ++i) {
        axis(restored.offset, i) =
            double(store_->integerForKey(kPrefix + "offset" + kAxisNames[i])) / kNanoteslasPerMicrotesla;
        axis(restored.scale, i) = double(store_->integerForKey(kPrefix + "scale" + kAxisNames[i])) / kMillionths;
        if (!(std::abs(axis(restored.offset, i)) < kLargestOffset) ||
            !(axis(restored.scale, i) > 1 / kLargestAxisRatio && axis(restored.scale, i) < kLargestAxisRatio))
            return;
    }
    correction_ = kept_ = restored;
    calibrated_ = true;
}

Vector3 MagnetometerCalibration::centre() const
{
    if (calibrated_ || !lowest_)
        return correction_.offset;
    return (*lowest_ + *highest_) * 0.5;
}

int MagnetometerCalibration::directionOf(const Vector3& sample) const
{
    const Vector3 u = scaled(sample - centre(), correction_.scale);
    const double a[] = {std::abs(u.x), std::abs(u.y), std::abs(u.z)};
    const int major = a[0] >= a[1] && a[0] >= a[2] ? 0 : a[1] >= a[2] ? 1 : 2;
    const int first = (major + 1) % 3;
    const int second = (major + 2) % 3;
    return major * 8 + (axis(u, major) < 0) * 4 + (axis(u, first) < 0) * 2 + (axis(u, second) < 0);
}

void MagnetometerCalibration::add(const Vector3& sample)
{
    if (!calibrated_)
        widenRange(sample);
    auto& slot = samples_[size_t(directionOf(sample))];
    const bool newDirection = !slot;
    slot = sample;
    if (newDirection || ++sinceFit_ >= kRefitEvery)
        refit();
}

int MagnetometerCalibration::directionsSeen() const
{
    return int(std::count_if(samples_.begin(), samples_.end(), [](const auto& s) { return s.has_value(); }));
}

std::optional<double> MagnetometerCalibration::residual() const
{
    if (!calibrated_ || directionsSeen() < kResidualSamples)
        return std::nullopt;
    std::vector<double> radii;
    for (const auto& s : samples_) {
        if (s)
            radii.push_back(length(corrected(*s)));
    }
    double mean = 0;
    for (const double r : radii)
        mean += r / static_cast<double>(radii.size());
    if (!(mean > 0))
        return std::nullopt;
    double squares = 0;
    for (const double r : radii)
        squares += (r - mean) * (r - mean);
    return std::sqrt(squares / static_cast<double>(radii.size())) / mean;
}

bool MagnetometerCalibration::coversEnoughDirections() const
{
    if (directionsSeen() < kEnoughDirections)
        return false;
    // Each side of each axis: the eight directions of a side share its index
    // range's upper or lower four.
    for (int side = 0; side < 6; ++side) {
        const int first = (side / 2) * 8 + (side % 2) * 4;
        if (std::none_of(samples_.begin() + first, samples_.begin() + first + 4,
                         [](const auto& s) { return s.has_value(); }))
            return false;
    }
    return true;
}

// Until a fit gives the centre, the middle of the range seen stands in for
// it: round the sensor's zero, a large offset would hide whole sides.
void MagnetometerCalibration::widenRange(const Vector3& sample)
{
    if (!lowest_) {
        lowest_ = highest_ = sample;
    } else {
        for (int i = 0; i < 3; ++i) {
            axis(*lowest_, i) = std::min(axis(*lowest_, i), axis(sample, i));
            axis(*highest_, i) = std::max(axis(*highest_, i), axis(sample, i));
        }
    }
    if (length(centre() - binnedRound_) > kCentreStep) {
        binnedRound_ = centre();
        rebin();
    }
}

// a x² + b y² + c z² + d x + e y + f z = 1 by least squares, on samples
// taken about the current centre: it lies inside the ellipsoid, as the
// form's right side of 1 needs, and keeps the sums well scaled.
void MagnetometerCalibration::refit()
{
    sinceFit_ = 0;
    if (!coversEnoughDirections())
        return;
    const Vector3 origin = centre();
    std::array<std::array<double, 7>, 6> m{};
    for (const auto& s : samples_) {
        if (!s)
            continue;
        const Vector3 q = *s - origin;
        const double row[6] = {q.x * q.x, q.y * q.y, q.z * q.z, q.x, q.y, q.z};
        for (int i = 0; i < 6; ++i) {
            for (int k = 0; k < 6; ++k)
                m[i][k] += row[i] * row[k];
            m[i][6] += row[i];
        }
    }
    std::array<double, 6> p{};
    if (!solve(m, p) || !(p[0] > 0) || !(p[1] > 0) || !(p[2] > 0))
        return;
    Correction fitted;
    double g = 1;
    for (int i = 0; i < 3; ++i) {
        axis(fitted.offset, i) = axis(origin, i) - p[3 + i] / (2 * p[i]);
        g += p[3 + i] * p[3 + i] / (4 * p[i]);
    }
    if (!(g > 0))
        return;
    Vector3 radius;
    for (int i = 0; i < 3; ++i)
        axis(radius, i) = std::sqrt(g / p[i]);
    const double smallest = std::min({radius.x, radius.y, radius.z});
    const double largest = std::max({radius.x, radius.y, radius.z});
    if (smallest < kSmallestRadius || largest > kLargestRadius || largest > kLargestAxisRatio * smallest ||
        !(length(fitted.offset) < kLargestOffset))
        return;
    const double mean = std::cbrt(radius.x * radius.y * radius.z);
    fitted.scale = {mean / radius.x, mean / radius.y, mean / radius.z};
    correction_ = fitted;
    calibrated_ = true;
    rebin();
    keep();
}

// Directions are taken round the centre in force; a new centre sorts the
// kept samples again, one to a direction.
void MagnetometerCalibration::rebin()
{
    auto old = samples_;
    samples_.fill(std::nullopt);
    for (const auto& s : old)
        if (s)
            samples_[size_t(directionOf(*s))] = *s;
}

void MagnetometerCalibration::keep()
{
    if (!store_)
        return;
    bool moved = !store_->boolForKey(kPrefix + "isSet");
    for (int i = 0; i < 3; ++i)
        moved = moved || std::abs(axis(correction_.offset, i) - axis(kept_.offset, i)) > kKeptOffsetStep ||
                std::abs(axis(correction_.scale, i) - axis(kept_.scale, i)) > kKeptScaleStep;
    if (!moved)
        return;
    for (int i = 0; i < 3; ++i) {
        store_->setInteger(std::llround(axis(correction_.offset, i) * kNanoteslasPerMicrotesla),
                           kPrefix + "offset" + kAxisNames[i]);
        store_->setInteger(std::llround(axis(correction_.scale, i) * kMillionths), kPrefix + "scale" + kAxisNames[i]);
    }
    store_->setBool(true, kPrefix + "isSet");
    store_->synchronize();
    kept_ = correction_;
}

}  // namespace platform
