/*
 * Relays a platform location source to the registered listeners. Each fix first has its accuracy
 * announced, then goes through the shared filter, whose verdict decides whether the record stays
 * untouched, is partly written or is fully written before it is sent. Headings skip the filter.
 * Listeners receive pointers to the provider's own records, so a later event changes what they
 * point to.
 */
#include "core/LocationProvider.h"

#include <cmath>
#include <utility>

LocationProvider::LocationProvider(const platform::Services& services, std::shared_ptr<AccuracyFilter> filter)
    : locationMgr_(services.makeLocationSource()), filter_(std::move(filter))
{
    // Coordinates start at 0, which counts as a real place, so the negative speed is what makes
    // hasUsableFix false before the first accepted fix.
    lInfo_.setSpeed(-1);
}

// The source holds a pointer to this object, so it is cleared before the members go.
LocationProvider::~LocationProvider() { locationMgr_->setDelegate(nullptr); }

void LocationProvider::registerForLocationUpdate(LocationListener* listener) { listeners_.push_back(listener); }

void LocationProvider::deregisterFromLocationUpdate(LocationListener* listener) { std::erase(listeners_, listener); }

void LocationProvider::start()
{
    locationMgr_->setDesiredAccuracy(platform::LocationAccuracy::BestForNavigation);
    locationMgr_->setDistanceFilter(platform::kDistanceFilterNone);
    // Set before the start calls below, so that events they cause already reach this object.
    locationMgr_->setDelegate(this);
    if (locationMgr_->locationServicesEnabled()) {
        locationMgr_->requestWhenInUseAuthorization();
        locationMgr_->startUpdatingLocation();
        isActive_ = true;
    } else {
        sendLocationFailed();
    }
    // Headings are independent of the location switch: they start even when the failure was just
    // sent, and isActive_ does not reflect them.
    if (locationMgr_->headingAvailable())
        locationMgr_->startUpdatingHeading();
}

void LocationProvider::stop()
{
    locationMgr_->stopUpdatingLocation();
    locationMgr_->stopUpdatingHeading();
    isActive_ = false;
}

void LocationProvider::updateHeadingOrientation(int32_t orientation)
{
    locationMgr_->setHeadingOrientation(orientation);
}

void LocationProvider::locationUpdated(const platform::LocationFix* fix)
{
    // An update without a location has no accuracy: it reads as invalid.
    const double accuracy = fix ? fix->horizontalAccuracy : -1;
    // Indexing, unlike iterators, stays valid if a callback registers another listener and the
    // vector reallocates.
    for (size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->updateAccuracyInfoReceived(accuracy);

    // failed_ starts out true, so a new provider's first fix is a reset even at 5 m accuracy, and
    // it restarts the warm-up for providers sharing the filter.
    const AccuracyFilter::Verdict verdict = filter_->classify(fix, failed_);
    if (verdict == AccuracyFilter::Verdict::Reset) {
        failed_ = false;
        return;
    }
    if (verdict == AccuracyFilter::Verdict::WarmUp) {
        lInfo_.setHorizontalAccuracy(accuracy);
        lInfo_.setLongitude(fix->longitude);
        lInfo_.setLatitude(fix->latitude);
        lInfo_.setSpeed(fix->speed);
        lInfo_.setWarmUp(true);
        sendLocationInfo();
        return;
    }
    // A steady fix with unknown speed, say -1, is stored as 0 and stays usable; the warm-up branch
    // keeps the -1.
    lInfo_.setSpeed(fix->speed < 0 ? 0 : fix->speed);
    lInfo_.setHorizontalAccuracy(accuracy);
    lInfo_.setLongitude(fix->longitude);
    lInfo_.setLatitude(fix->latitude);
    lInfo_.setAltitude(fix->altitude);
    lInfo_.setVerticalAccuracy(fix->verticalAccuracy);
    lInfo_.setCourse(fix->course);
    lInfo_.setWarmUp(false);
    sendLocationInfo();
}

void LocationProvider::headingUpdated(const platform::HeadingEvent& event)
{
    cInfo_.setMagneticHeading(event.magneticHeading);
    cInfo_.setTrueHeading(event.trueHeading);
    // A field of 3, 4 and 12 gives 13.
    cInfo_.setMagneticFieldStength(std::hypot(event.x, event.y, event.z));
    for (size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->updatedCompassInfoReceived(&cInfo_);
}

void LocationProvider::headingLost()
{
    cInfo_.setMagneticHeading(0);
    cInfo_.setTrueHeading(0);
    cInfo_.setMagneticFieldStength(0);
    for (size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->updatedCompassInfoLost();
}

void LocationProvider::locationFailed(const platform::LocationError&)
{
    // Holds until the next update, which is then dropped as a reset.
    failed_ = true;
    sendLocationFailed();
}

void LocationProvider::sendLocationFailed()
{
    for (size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->updatedLocationInfoFailed();
}

void LocationProvider::sendLocationInfo()
{
    for (size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->updatedLocationInfoReceived(&lInfo_);
}
