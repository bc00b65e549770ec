/*
 * Turns positions into an address text, skipping requests while the last success is fresh. Each
 * lookup keeps its geocoder in a map under its own number until its answer has been handled.
 */
#include "ui/camera/CameraAddressLookup.h"

#include "ui/logic/GeocodingCycle.h"

CameraAddressLookup::CameraAddressLookup(const platform::Services& services) : services_(services) {}

CameraAddressLookup::~CameraAddressLookup() { stop_.request_stop(); }

void CameraAddressLookup::getAddressFromLocation(double latitude, double longitude)
{
    if (lastUpdateDate_) {
        const auto since = services_.now() - *lastUpdateDate_;
        // The distance counts in both directions: a clock set back 30 seconds still skips the
        // lookup, one set back 300 seconds does not.
        if ((since < since.zero() ? -since : since) < kLifetime)
            return;
    }
    const uint64_t lookup = nextLookup_++;
    platform::ReverseGeocoder& geocoder = *(geocoders_[lookup] = services_.makeReverseGeocoder());
    geocoder.reverseGeocodeLocation(
        latitude, longitude,
        [this, lookup](const std::vector<platform::Placemark>& placemarks,
                       const std::optional<platform::GeocodeError>& error) { answered(lookup, placemarks, error); });
}

void CameraAddressLookup::answered(uint64_t lookup, const std::vector<platform::Placemark>& placemarks,
                                   const std::optional<platform::GeocodeError>& error)
{
    address_ = GeocodingCycle::addressText(placemarks, error);
    if (!error && !placemarks.empty())
        lastUpdateDate_ = services_.now();
    // Not now: the geocoder is still on the stack.
    services_.loop().post([this, lookup, stop = stop_.get_token()] {
        // The token outlives this object, so a task run after destruction stops here before
        // touching geocoders_.
        if (!stop.stop_requested())
            geocoders_.erase(lookup);
    });
}
