/*
 * Turns headings in degrees into the angles the compass draws with. The rotations are in radians
 * with half a turn taken as 3.14, while arc() and shortestTurn() use pi itself. Each function
 * depends on its arguments alone.
 */
#include "ui/logic/CompassGeometry.h"

#include <cmath>
#include <numbers>

double CompassGeometry::cardRotation(double heading) { return heading / -180 * 3.14 + 6.28; }

double CompassGeometry::markerRotation(float heading, float mark) { return 6.28 - (heading - mark) / 180 * 3.14; }

double CompassGeometry::markNumberRotation(float heading, float mark) { return 6.28 - (mark - heading) / 180 * 3.14; }

HeadingArc CompassGeometry::arc(float heading, float mark)
{
    HeadingArc arc;
    float end = 270 - (heading - mark);
    // For headings from 0 to 360 one subtraction is enough: heading 10 and mark 350 give 610, then
    // 250. A negative end stays as it is.
    if (end > 360)
        end = end - 360;
    arc.endAngle = end;
    arc.startRadians = end * 3.141592653589793 / 180;
    arc.clockwise = end >= 90 && end <= 270;
    return arc;
}

double CompassGeometry::shortestTurn(double from, double to)
{
    constexpr double kTurn = 2 * std::numbers::pi;
    double delta = std::fmod(to - from, kTurn);
    // fmod leaves less than a full turn either way, so one correction will do: from 0.1 to 6.2 is
    // 6.1, which becomes about -0.18.
    if (delta > std::numbers::pi)
        delta -= kTurn;
    else if (delta < -std::numbers::pi)
        delta += kTurn;
    return delta;
}

double CompassGeometry::bearingOnCard(double trueBearing, double trueHeading, double magneticHeading, bool trueNorth)
{
    // With a true heading of 10 and a magnetic one of 5, bearing 3 becomes -2, and 358 below.
    const double bearing = trueNorth ? trueBearing : trueBearing - (trueHeading - magneticHeading);
    const double turned = std::fmod(bearing, 360.0);
    return turned < 0 ? turned + 360 : turned;
}
