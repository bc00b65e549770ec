#pragma once

#include <optional>
#include <string>

namespace platform {

// What the compass knows of its own readings: whether to show the
// calibration overlay and the interference note, and what the true heading
// rests on. Written by the heading back-ends on the main run loop, read
// there by the screens, typically on each compass event.
struct CompassStatus {
    enum class Calibration {
        Good,          // calibrated, and the field is the model's where the device is
        Calibrating,   // not yet calibrated: the samples cover too few directions
        Interference,  // the field differs from the model's by more than 15 %
    };
    Calibration calibration = Calibration::Good;
    // How far a calibration has come: directions seen of those wanted.
    int directionsSeen = 0;
    int directionsWanted = 0;
    // The calibration prompt is up: the back-end judged it needed and the
    // location provider agreed to show it.
    bool promptShown = false;
    // True headings are magnetic ones plus the model's declination at the
    // last fix; false before the first fix, when they equal the magnetic.
    bool trueHeadingFromModel = false;
    // What sent the heading shown, for the user to read ("magnetometer",
    // "sensor proxy", "gpsd compass", "demo compass"); empty while none has
    // come, and again once its source went away: the device has no compass.
    std::string source;
    // How many degrees either side of the heading shown the true one may
    // lie; none where the source cannot tell (not calibrated, no model
    // field at the position yet, a source that does not say).
    std::optional<int> headingSpread;
    // The headings chosen are made up by a built-in stand-in and must say so.
    bool standIn = false;
};

}  // namespace platform
