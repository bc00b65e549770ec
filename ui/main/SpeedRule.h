#pragma once

// The speed shown climbs from 0 through at most 2.0 on its first sample: the
// first fixes of a walk are often wildly fast. The last speed shown is one
// value for the whole program run.
class SpeedRule {
public:
    SpeedRule() = delete;

    // The value to show for a new speed v, remembered as the last shown.
    static double apply(double speed);
    static double lastShown();
    // Back to the state of a new program run.
    static void reset();
};
