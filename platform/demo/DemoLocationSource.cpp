/*
 * Simulates a walk round a circle and the compass carried along it. Two independent repeating
 * timers deliver fixes and headings, and both work out the walker's place from the loop's clock,
 * with no position carried from tick to tick. The latest fix is the one piece of walk state they
 * share: headings take the magnetic field there.
 */
#include "platform/demo/DemoLocationSource.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace platform {

namespace {

constexpr double kMetresPerDegree = 111320;
constexpr double kWalkingSpeed = 1.4;  // metres per second
constexpr double kGroundAltitude = 408;
constexpr int kPoorFixEvery = 17;
constexpr double kDegree = M_PI / 180;

}  // namespace

DemoLocationSource::DemoLocationSource(const Services& services, const MagneticDeclination& model, Compass compass)
    : services_(services), model_(model), compass_(compass)
{
}

DemoLocationSource::~DemoLocationSource()
{
    // Both timer callbacks capture this, so neither may outlive the source.
    services_.loop().cancel(fixTimer_);
    services_.loop().cancel(headingTimer_);
}

void DemoLocationSource::startUpdatingLocation()
{
    // A non-zero id means the timer is running, so a repeated start does not add a second one.
    if (!fixTimer_)
        fixTimer_ = services_.loop().scheduleRepeating(kFixInterval, [this] { deliverFix(); });
}

void DemoLocationSource::stopUpdatingLocation()
{
    services_.loop().cancel(fixTimer_);
    fixTimer_ = 0;
}

void DemoLocationSource::startUpdatingHeading()
{
    if (!headingTimer_ && headingAvailable())
        headingTimer_ = services_.loop().scheduleRepeating(kHeadingInterval, [this] { deliverHeading(); });
}

void DemoLocationSource::stopUpdatingHeading()
{
    services_.loop().cancel(headingTimer_);
    headingTimer_ = 0;
}

void DemoLocationSource::setHeadingOrientation(int32_t orientation)
{
    headingOffset_ = headingOrientationOffset(orientation);
}

double DemoLocationSource::clockSeconds() const
{
    return std::chrono::duration<double>(services_.loop().now().time_since_epoch()).count();
}

// Clockwise round the circle, a little faster and slower as the path rises
// and falls.
LocationFix DemoLocationSource::walkAt(double seconds) const
{
    // Angle in radians from the centre, 0 being due north; at 1.4 m/s a full circle of 120 m
    // radius takes about 539 s.
    const double bearing = kWalkingSpeed * seconds / kRadiusMetres;
    const double north = kRadiusMetres * std::cos(bearing);
    const double east = kRadiusMetres * std::sin(bearing);
    LocationFix fix;
    fix.latitude = kCentreLatitude + north / kMetresPerDegree;
    // A degree of longitude shrinks with the cosine of the latitude, here to about 75.4 km, so 120
    // m is about 0.0016° east but 0.0011° north.
    fix.longitude = kCentreLongitude + east / (kMetresPerDegree * std::cos(kCentreLatitude * kDegree));
    fix.altitude = kGroundAltitude + 4 * std::sin(seconds / 40);
    fix.speed = kWalkingSpeed + 0.3 * std::sin(seconds / 7);
    // The path is at right angles to the radius: due north of the centre the walker heads east,
    // 90°.
    fix.course = MagneticDeclination::normalizedDegrees(bearing / kDegree + 90);
    return fix;
}

void DemoLocationSource::deliverFix()
{
    const double seconds = clockSeconds();
    LocationFix fix = walkAt(seconds);
    const auto slot = static_cast<uint64_t>(seconds / std::chrono::duration<double>(kFixInterval).count());
    // Seeding from the time slot gives the same accuracy to any source asked within that second.
    // The remainder plus 1 keeps the seed between 1 and 2147483646, the generator's valid states.
    std::minstd_rand random(static_cast<uint32_t>(slot % 2147483646 + 1));
    if (slot % kPoorFixEvery == 0)
        fix.horizontalAccuracy = std::uniform_real_distribution<double>(55, 120)(random);
    else
        fix.horizontalAccuracy = std::uniform_real_distribution<double>(4, 16)(random);
    lastFix_ = fix;
    hasFix_ = true;
    if (delegate_)
        delegate_->locationUpdated(&fix);
}

// The device points along the path, swaying with the walker's steps. Its
// magnetometer sees the model's field at the last fix.
void DemoLocationSource::deliverHeading()
{
    const double seconds = clockSeconds();
    const double trueHeading =
        MagneticDeclination::normalizedDegrees(walkAt(seconds).course + 6 * std::sin(2 * M_PI * seconds / 1.2));
    // Headings can run without fixes; until the first one the walk's current place stands in.
    const LocationFix at = hasFix_ ? lastFix_ : walkAt(seconds);
    const MagneticDeclination::Field field =
        model_.fieldAt(at.latitude, at.longitude, at.altitude, MagneticDeclination::decimalYear(services_.now()));

    HeadingEvent event;
    event.trueHeading = trueHeading;
    event.magneticHeading = MagneticDeclination::normalizedDegrees(trueHeading - MagneticDeclination::degreesOf(field));
    // Device axes, flat: x to its top, y to its left, z up; nT to µT.
    const double horizontal = std::hypot(field.north, field.east) / 1000;
    event.x = horizontal * std::cos(event.magneticHeading * kDegree);
    event.y = horizontal * std::sin(event.magneticHeading * kDegree);
    event.z = -field.down / 1000;
    // The offset is added after x, y and z are set: another reference edge changes the reported
    // angles, not the field in the device's axes.
    event.trueHeading = MagneticDeclination::normalizedDegrees(event.trueHeading + headingOffset_);
    event.magneticHeading = MagneticDeclination::normalizedDegrees(event.magneticHeading + headingOffset_);
    if (delegate_)
        delegate_->headingUpdated(event);
}

}  // namespace platform
