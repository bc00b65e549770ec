#pragma once

// The speed shown climbs from 0 through at most 2.0 on its first sample: the
// first fixes of a walk are often wildly fast. One rule per screen, which
// lives as long as the program, so the last speed shown lasts the run.
class SpeedRule {
public:
    // The value to show for a new speed, remembered as the last shown.
    double apply(double speed);
    double lastShown() const { return lastShown_; }

private:
    double lastShown_ = 0;
};
