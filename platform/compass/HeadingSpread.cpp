/*
 * Estimates a heading's error by turning each source of error into degrees and taking the root of
 * the summed squares, rounded up and capped at 180.
 */
#include "platform/compass/HeadingSpread.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kDegree = M_PI / 180;
constexpr double kResolutionDegrees = 1;
constexpr double kLevelTiltErrorDegrees = 1;
constexpr int kLargestSpread = 180;

}  // namespace

std::optional<int> headingSpreadDegrees(const HeadingSpreadInputs& in)
{
    // Written as negations so that NaN is refused along with zero and negative values; the
    // divisions below need a positive horizontal field.
    if (!(in.expectedMicroteslas > 0) || !(in.horizontalMicroteslas > 0))
        return std::nullopt;
    const double horizontal = in.horizontalMicroteslas;
    const auto turnBy = [&](double error) { return std::atan(error / horizontal) / kDegree; };
    const double calibration = turnBy(in.residual * in.expectedMicroteslas);
    const double departure = turnBy(std::abs(in.measuredMicroteslas - in.expectedMicroteslas));
    const double vertical =
        std::sqrt(std::max(0.0, in.expectedMicroteslas * in.expectedMicroteslas - horizontal * horizontal));
    const double tiltError = kLevelTiltErrorDegrees * (1 + std::clamp(in.tiltDegrees, 0.0, 90.0) / 90);
    const double tilt = tiltError * vertical / horizontal;
    // With residual 0.05, measured and expected 50, horizontal 20 and no tilt, the parts are 7.1,
    // 0, 2.3 and 1, giving 7.55 and so 8.
    const double spread = std::sqrt(calibration * calibration + departure * departure + tilt * tilt +
                                    kResolutionDegrees * kResolutionDegrees);
    return std::min(kLargestSpread, static_cast<int>(std::ceil(spread)));
}

}  // namespace platform
