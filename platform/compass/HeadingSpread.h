#pragma once

#include <optional>

namespace platform {

// How far a magnetometer's heading may be off, in whole degrees either
// side, from what the compass knows of its readings:
//  - the calibration's residual: corrected samples off their sphere, an
//    error of that share of the field in any direction;
//  - the field's departure from the model's strength where the device is:
//    a disturbance of that size, in any direction;
//  - the tilt: an error of a degree in the ground's direction, growing to
//    two as the device stands upright, turns the horizontal field by the
//    field's dip (tan of the inclination);
// each turning the horizontal field by atan(error / horizontal), combined
// as independent errors, with a degree for the sensor's own resolution.
// None without a model field (no fix yet, or no model).
struct HeadingSpreadInputs {
    double residual = 0;               // the calibration's, relative to the field's strength
    double measuredMicroteslas = 0;    // the corrected field's strength
    double expectedMicroteslas = 0;    // the model's total at the last fix; 0: none
    double horizontalMicroteslas = 0;  // the model's horizontal part
    double tiltDegrees = 0;            // 0 lying flat, 90 upright
};
std::optional<int> headingSpreadDegrees(const HeadingSpreadInputs& inputs);

}  // namespace platform
