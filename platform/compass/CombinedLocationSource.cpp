/*
 * Merges two back-ends into one stream of events for a single delegate. A fix updates the stored
 * declination and the heading back-end's expected field before it is passed on; a heading is
 * passed on with its true value worked out from that declination. Failures from both sides go to
 * the same delegate, and without one, events are dropped.
 */
#include "platform/compass/CombinedLocationSource.h"

#include <cmath>
#include <utility>

namespace platform {

// Relays only fixes and failures, so headings sent by the fixes' back-end never reach the owner.
struct CombinedLocationSource::Fixes final : LocationSourceDelegate {
    explicit Fixes(CombinedLocationSource& owner) : owner(owner) {}
    void locationUpdated(const LocationFix* fix) override { owner.fixUpdated(fix); }
    void locationFailed(const LocationError& error) override { owner.locationFailed(error); }
    CombinedLocationSource& owner;
};

CombinedLocationSource::CombinedLocationSource(const Services& services, const MagneticDeclination& model,
                                               CompassStatus& status, std::unique_ptr<LocationSource> fixes,
                                               std::unique_ptr<HeadingSource> headings)
    : services_(services),
      model_(model),
      status_(status),
      fixesHeard_(std::make_unique<Fixes>(*this)),
      fixes_(std::move(fixes)),
      headings_(std::move(headings))
{
    fixes_->setDelegate(fixesHeard_.get());
    headings_->setDelegate(this);
}

CombinedLocationSource::~CombinedLocationSource()
{
    // Both back-ends let go of their listeners first, since members are destroyed in reverse order
    // and the back-ends go before the relay does.
    headings_->setDelegate(nullptr);
    fixes_->setDelegate(nullptr);
}

void CombinedLocationSource::fixUpdated(const LocationFix* fix)
{
    // A null fix, or one with negative accuracy, leaves the last declination in force but is still
    // passed on below.
    if (fix && fix->horizontalAccuracy >= 0 && model_.isLoaded()) {
        const auto field = model_.fieldAt(fix->latitude, fix->longitude, fix->altitude,
                                          MagneticDeclination::decimalYear(services_.now()));
        declination_ = MagneticDeclination::degreesOf(field);
        status_.trueHeadingFromModel = true;
        // Total strength and horizontal part, divided by 1000 to give microteslas: 20000 north, 0
        // east and 45000 down become about 49.2 and 20.
        headings_->setExpectedField(std::hypot(field.north, field.east, field.down) / 1000,
                                    std::hypot(field.north, field.east) / 1000);
    }
    if (delegate_)
        delegate_->locationUpdated(fix);
}

void CombinedLocationSource::headingUpdated(const HeadingEvent& event)
{
    // Works on a copy, whose true heading is overwritten in either case, so the back-end's own
    // value is never shown.
    HeadingEvent referred = event;
    referred.trueHeading = declination_ ? MagneticDeclination::normalizedDegrees(event.magneticHeading + *declination_)
                                        : event.magneticHeading;
    if (delegate_)
        delegate_->headingUpdated(referred);
}

void CombinedLocationSource::headingLost()
{
    if (delegate_)
        delegate_->headingLost();
}

void CombinedLocationSource::locationFailed(const LocationError& error)
{
    if (delegate_)
        delegate_->locationFailed(error);
}

bool CombinedLocationSource::shouldDisplayHeadingCalibration()
{
    return delegate_ && delegate_->shouldDisplayHeadingCalibration();
}

}  // namespace platform
