#pragma once

#include <chrono>
#include <optional>

// Ascent and descent from GPS altitudes, which wander by their accuracy and
// would count metres of climbing on flat ground. Each altitude is smoothed
// by a one-dimensional Kalman filter, its measurement noise the altitude's
// accuracy and its process noise a walker's climb rate; the smoothed
// altitude counts only once it has moved past the accuracy from where it
// last counted, so a climb is counted short by at most one accuracy at each
// turn between up and down. Plain value type.
class ClimbCounter {
public:
    // `accuracy` in metres (> 0), the altitude measured `at`.
    void add(double altitude, double accuracy, std::chrono::system_clock::time_point at);
    // The next altitude starts afresh (after a pause: the way between is
    // not known), the counts kept.
    void breakOff() { smoothed_.reset(); }

    double ascent() const { return ascent_; }
    double descent() const { return descent_; }

private:
    struct Smoothed {
        double altitude;
        double variance;
        double counted;  // the smoothed altitude where it last counted
        std::chrono::system_clock::time_point at;
    };
    std::optional<Smoothed> smoothed_;
    double ascent_ = 0;
    double descent_ = 0;
};
