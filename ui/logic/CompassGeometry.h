#pragma once

#include "ui/logic/HeadingArc.h"

// The angles of the compass tab: the card's rotation for a heading, the
// heading marker's and its number's rotations, and the arc between the marked
// and the current heading. The constants 3.14 and 6.28 are the screen's own,
// not pi.
class CompassGeometry {
public:
    CompassGeometry() = delete;

    // Radians: h / -180 * 3.14 + 6.28.
    static double cardRotation(double heading);
    // The marker points at the marked heading `mark` while the card shows `heading`.
    static double markerRotation(float heading, float mark);
    // The marker's number turns back so it stays upright.
    static double markNumberRotation(float heading, float mark);
    static HeadingArc arc(float heading, float mark);
    // A bearing from true north as the card reads it, 0 up to 360: on a
    // magnetic card less the declination, which is the heading's true less
    // its magnetic value.
    static double bearingOnCard(double trueBearing, double trueHeading, double magneticHeading, bool trueNorth);
    // The shortest turn from one angle to another, in radians (-pi to pi),
    // so a card animates the short way round.
    static double shortestTurn(double from, double to);
};
