/*
 * Runs one lookup at a time: reverseGeocodeLocation() books a slot with the service, send() passes
 * the request to the HTTP jobs, and finish() turns the response into placemarks or an error.
 * completion_ is both the callback and the busy mark, set before the request goes out and cleared
 * just before the callback runs. The pace is kept by the service, so geocoders that share one
 * queue behind each other.
 */
#include "platform/nominatim/NominatimReverseGeocoder.h"

#include "platform/nominatim/NominatimPlacemarks.h"

namespace platform {

namespace {

constexpr std::size_t kMaxAnswerBytes = 256 * 1024;

}  // namespace

NominatimReverseGeocoder::NominatimReverseGeocoder(const Services& services, std::shared_ptr<NominatimService> service)
    : services_(services), service_(std::move(service)), requests_(services)
{
}

NominatimReverseGeocoder::~NominatimReverseGeocoder()
{
    // The waiting task holds a plain pointer to this object, so it must not fire after
    // destruction.
    if (slotTimer_)
        services_.loop().cancel(*slotTimer_);
}

void NominatimReverseGeocoder::reverseGeocodeLocation(double latitude, double longitude, Completion completion)
{
    auto fail = [&](int32_t code, const char* message) {
        // Posted, not called, so that a refusal reaches the caller only after this function has
        // returned.
        services_.loop().post([completion = std::move(completion), code, message] {
            completion({}, GeocodeError{code, message});
        });
    };
    if (completion_) {
        return fail(kGeocodeErrorBusy, "a lookup is already running");
    }
    if (!service_ || !service_->isConfigured()) {
        return fail(kGeocodeErrorUnavailable, "no geocoding service configured");
    }
    HttpRequest request;
    request.url = service_->reverseUrl(latitude, longitude, services_.localeId);
    request.headers = {{"User-Agent", service_->userAgent()}, {"Accept", "application/json"}};
    request.maxBodyBytes = kMaxAnswerBytes;
    request.totalTimeout = std::chrono::seconds(15);
    completion_ = std::move(completion);

    RunLoop& loop = services_.loop();
    const auto wait = service_->reserveRequestSlot(loop.now());
    if (wait <= RunLoop::Duration::zero()) {
        send(std::move(request));
    } else {
        slotTimer_ = loop.scheduleAfter(wait, [this, request = std::move(request)] {
            // The timer has fired, so the destructor has nothing left to cancel.
            slotTimer_.reset();
            send(request);
        });
    }
}

void NominatimReverseGeocoder::send(HttpRequest request)
{
    requests_.sendToMainLoop(std::move(request), [this](HttpResponse response) { finish(response); });
}

void NominatimReverseGeocoder::finish(const HttpResponse& response)
{
    std::vector<Placemark> placemarks;
    std::optional<GeocodeError> error;
    if (!response.completed || response.status != 200) {
        error = GeocodeError{kGeocodeErrorNetwork,
                             response.completed ? "HTTP status " + std::to_string(response.status) : response.error};
    } else if (auto found = placemarksFromNominatim(response.body); !found) {
        error = GeocodeError{kGeocodeErrorNetwork, "unreadable answer"};
    } else if (found->empty()) {
        error = GeocodeError{kGeocodeErrorNoResult, "nothing found there"};
    } else {
        placemarks = std::move(*found);
    }
    // Moved out and cleared first, so the callback may start the next lookup without being told it
    // is busy. Nothing of this object is touched after the call.
    const Completion completion = std::move(completion_);
    completion_ = nullptr;
    completion(placemarks, error);
}

}  // namespace platform
