#include "platform/places/OfflineReverseGeocoder.h"

#include "platform/Log.h"
#include "platform/places/PlaceIndex.h"
#include "platform/RunLoop.h"

#include <utility>

namespace platform {

namespace {

Placemark placemarkOf(const PlaceIndex::Place& p)
{
    Placemark m;
    m.latitude = p.latitude;
    m.longitude = p.longitude;
    m.name = p.name;
    m.locality = p.name;
    m.administrativeArea = p.region;
    m.country = p.country;
    m.isoCountryCode = p.countryCode;
    m.formattedAddressLines.push_back(m.name);
    if (!m.administrativeArea.empty() && m.administrativeArea != m.name) {
        m.formattedAddressLines.push_back(m.administrativeArea);
    }
    m.formattedAddressLines.push_back(m.country);
    return m;
}

}  // namespace

struct OfflineReverseGeocoder::Request {
    Completion completion;  // cleared when the geocoder goes away
};

OfflineReverseGeocoder::OfflineReverseGeocoder(RunLoop& loop, std::filesystem::path placesFile)
    : loop_(loop), placesFile_(std::move(placesFile))
{
}

OfflineReverseGeocoder::~OfflineReverseGeocoder()
{
    if (request_) {
        request_->completion = nullptr;
    }
}

void OfflineReverseGeocoder::reverseGeocodeLocation(double latitude, double longitude, Completion completion)
{
    if (request_) {
        loop_.post([completion = std::move(completion)] {
            completion({}, GeocodeError{kGeocodeErrorBusy, "a lookup is already running"});
        });
        return;
    }
    auto request = std::make_shared<Request>(Request{std::move(completion)});
    request_ = request;
    loop_.post([this, request, latitude, longitude] {
        if (!request->completion) {
            return;
        }
        request_ = nullptr;
        std::vector<Placemark> placemarks;
        std::optional<GeocodeError> error;
        if (const auto index = PlaceIndex::shared(placesFile_); !index) {
            static bool logged = false;
            if (!std::exchange(logged, true)) {
                log("places file missing or unreadable: " + placesFile_.string());
            }
            error = GeocodeError{kGeocodeErrorUnavailable, "no place data"};
        } else if (const auto place = index->nearest(latitude, longitude, kMaxDistance)) {
            placemarks.push_back(placemarkOf(*place));
        } else {
            error = GeocodeError{kGeocodeErrorNoResult, "no place nearby"};
        }
        request->completion(placemarks, error);
    });
}

}  // namespace platform
