/*
 * Looks up addresses one at a time, with wait_ as the gate. A request closes it, the answer goes
 * through answered() to the callback and starts the pause, and only the pause's end opens it again
 * in allowLocationRequest(). Coordinates arriving meanwhile overwrite lastCord_, and the latest
 * then starts the next round.
 */
#include "ui/logic/GeocodingCycle.h"

GeocodingCycle::GeocodingCycle(const platform::Services& services, std::function<void(const std::string&)> showAddress)
    : services_(services), showAddress_(std::move(showAddress))
{
}

GeocodingCycle::~GeocodingCycle()
{
    // The scheduled task holds `this`, so it must not outlive the cycle.
    if (pause_)
        services_.loop().cancel(*pause_);
}

void GeocodingCycle::getAddressFromLocation(double latitude, double longitude)
{
    if (wait_) {
        lastCord_ = {latitude, longitude};
        return;
    }
    wait_ = true;
    // Emptied here so that the pause's end does not look up the same coordinate again.
    lastCord_ = {0, 0};
    // A new geocoder for each request; replacing the old one drops nothing,
    // since its answer has come before wait_ clears.
    geocoder_ = services_.makeReverseGeocoder();
    // Without a geocoder the request still counts as answered, so the pause applies and wait_
    // clears as usual.
    if (!geocoder_) {
        answered(kNoResults);
        return;
    }
    geocoder_->reverseGeocodeLocation(
        latitude, longitude,
        [this](const std::vector<platform::Placemark>& placemarks, const std::optional<platform::GeocodeError>& error) {
            answered(addressText(placemarks, error));
        });
}

std::string GeocodingCycle::addressText(const std::vector<platform::Placemark>& placemarks,
                                        const std::optional<platform::GeocodeError>& error)
{
    if (error || placemarks.empty())
        return kNoResults;
    const std::vector<std::string>& lines = placemarks.front().formattedAddressLines;
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? ", " : "") + lines[i];
    return text;
}

void GeocodingCycle::answered(const std::string& address)
{
    showAddress_(address);
    pause_ = services_.loop().scheduleAfter(kPause, [this] {
        // Forgotten before the next request starts: that one may be answered at once and store its
        // own timer in pause_, which a later reset would lose.
        pause_.reset();
        allowLocationRequest();
    });
}

void GeocodingCycle::allowLocationRequest()
{
    wait_ = false;
    if (lastCord_.latitude != 0 && lastCord_.longitude != 0)
        getAddressFromLocation(lastCord_.latitude, lastCord_.longitude);
}
