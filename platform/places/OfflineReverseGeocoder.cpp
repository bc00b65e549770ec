/*
 * Answers a lookup from the local place list in two hops: the search runs on the work queue, and
 * its answer is posted back to the main loop. The geocoder and both tasks share one Request. A set
 * request_ marks the geocoder as busy, and an emptied completion tells the last task that the
 * geocoder is gone.
 */
#include "platform/places/OfflineReverseGeocoder.h"

#include "platform/Log.h"
#include "platform/places/PlaceIndex.h"

#include <atomic>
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
    // A town that shares its region's name is listed once, and an unknown region leaves no blank
    // line.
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

OfflineReverseGeocoder::OfflineReverseGeocoder(const Services& services, std::filesystem::path placesFile)
    : services_(services), placesFile_(std::move(placesFile))
{
}

OfflineReverseGeocoder::~OfflineReverseGeocoder()
{
    if (request_) {
        // A queued task cannot be recalled, but it shares this Request and will find the
        // completion empty.
        request_->completion = nullptr;
    }
}

void OfflineReverseGeocoder::reverseGeocodeLocation(double latitude, double longitude, Completion completion)
{
    if (request_) {
        services_.loop().post([completion = std::move(completion)] {
            completion({}, GeocodeError{kGeocodeErrorBusy, "a lookup is already running"});
        });
        return;
    }
    auto request = std::make_shared<Request>(Request{std::move(completion)});
    request_ = request;
    // The first lookup reads the place list: off the main thread.
    services_.work().post([this, request, latitude, longitude, file = placesFile_, &loop = services_.loop()] {
        // The geocoder may already be gone here, so this task works on its own copy of the path
        // and a static function, and only passes the pointer on.
        auto answer = std::make_shared<Answer>(lookUp(file, latitude, longitude));
        loop.post([this, request, answer] {
            if (!request->completion)
                return;
            // Cleared before the callback, which may then start another lookup; the task's own
            // reference keeps the completion alive while it runs.
            request_ = nullptr;
            request->completion(answer->placemarks, answer->error);
        });
    });
}

OfflineReverseGeocoder::Answer OfflineReverseGeocoder::lookUp(const std::filesystem::path& file, double latitude,
                                                              double longitude)
{
    // Shared by all geocoders, so a missing file is logged once per process, not once per lookup.
    static std::atomic<bool> logged{false};
    Answer answer;
    if (const auto index = PlaceIndex::shared(file); !index) {
        if (!logged.exchange(true))
            log("places file missing or unreadable: " + file.string());
        answer.error = GeocodeError{kGeocodeErrorUnavailable, "no place data"};
    } else if (const auto place = index->nearest(latitude, longitude, kMaxDistance)) {
        // The place's texts are views into the index, which lives to the end of this if chain; the
        // placemark takes copies.
        answer.placemarks.push_back(placemarkOf(*place));
    } else {
        answer.error = GeocodeError{kGeocodeErrorNoResult, "no place nearby"};
    }
    return answer;
}

}  // namespace platform
