#include "tracks/ClimbCounter.h"

#include <algorithm>

namespace {

// Metres a second that the altitude may drift between fixes: brisk for a
// hiker, so that a real climb is followed within seconds.
constexpr double kClimbRate = 0.5;

}  // namespace

void ClimbCounter::add(double altitude, double accuracy, std::chrono::system_clock::time_point at)
{
    const double noise = accuracy * accuracy;
    if (!smoothed_) {
        smoothed_ = Smoothed{altitude, noise, altitude, at};
        return;
    }
    Smoothed& s = *smoothed_;
    const double seconds = std::chrono::duration<double>(at - s.at).count();
    s.at = at;
    s.variance += kClimbRate * kClimbRate * std::max(seconds, 0.0);
    const double gain = s.variance / (s.variance + noise);
    s.altitude += gain * (altitude - s.altitude);
    s.variance *= 1 - gain;
    const double moved = s.altitude - s.counted;
    if (moved > accuracy)
        ascent_ += moved;
    else if (moved < -accuracy)
        descent_ -= moved;
    else
        return;
    s.counted = s.altitude;
}
