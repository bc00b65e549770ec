/*
 * Carries one lookup at a time from the main run loop to the work queue and back.
 * reverseGeocodeLocation() fills a Request and sends it at once or when its slot timer fires;
 * send() fetches and parses on the queue, then posts the outcome to the main loop, where finish()
 * calls the completion. request_ marks the running lookup and has no lock, so the geocoder must be
 * used and destroyed on the main loop's thread.
 */
#include "platform/NominatimReverseGeocoder.h"

#include "platform/HttpClient.h"
#include "platform/NominatimPlacemarks.h"
#include "platform/WorkQueue.h"

#include <atomic>

namespace platform {

namespace {

constexpr std::size_t kMaxAnswerBytes = 256 * 1024;

}  // namespace

struct NominatimReverseGeocoder::Request {
    HttpRequest http;
    Completion completion;
    // Atomic because the destructor sets it while the work queue may be reading it.
    std::atomic<bool> dropped = false;  // the geocoder went away
    RunLoop::TimerId slotTimer = 0;
};

NominatimReverseGeocoder::NominatimReverseGeocoder(std::shared_ptr<NominatimService> service)
    : NominatimReverseGeocoder(std::move(service), globalWorkQueue())
{
}

NominatimReverseGeocoder::NominatimReverseGeocoder(std::shared_ptr<NominatimService> service, WorkQueue& queue)
    : service_(std::move(service)), queue_(queue)
{
}

NominatimReverseGeocoder::~NominatimReverseGeocoder()
{
    if (request_) {
        // Makes the request's `cancelled` callback return true and keeps a posted answer from
        // reaching the destroyed geocoder.
        request_->dropped = true;
        mainRunLoop().cancel(request_->slotTimer);
    }
}

void NominatimReverseGeocoder::reverseGeocodeLocation(double latitude, double longitude, Completion completion)
{
    auto fail = [&](int32_t code, const char* message) {
        // Even an immediate failure is posted, so the completion does not run inside the caller's
        // own call.
        mainRunLoop().post([completion = std::move(completion), code, message] {
            completion({}, GeocodeError{code, message});
        });
    };
    if (request_) {
        return fail(kGeocodeErrorBusy, "a lookup is already running");
    }
    if (!service_ || !service_->isConfigured()) {
        return fail(kGeocodeErrorUnavailable, "no geocoding service configured");
    }
    auto request = std::make_shared<Request>();
    request->http.url = service_->reverseUrl(latitude, longitude);
    request->http.headers = {{"User-Agent", service_->userAgent()}, {"Accept", "application/json"}};
    request->http.maxBodyBytes = kMaxAnswerBytes;
    request->http.totalTimeout = std::chrono::seconds(15);
    // A plain pointer, since the request owns this callback: a shared one would form a cycle and
    // the request would never be freed.
    request->http.cancelled = [r = request.get()] { return r->dropped.load(); };
    request->completion = std::move(completion);
    request_ = request;

    const auto wait = service_->reserveRequestSlot();
    if (wait <= RunLoop::Duration::zero()) {
        send(request);
    } else {
        // Capturing `this` relies on the destructor cancelling the timer. A wait of 400 ms sends
        // 400 ms from now; zero or less has already been sent above.
        request->slotTimer = mainRunLoop().scheduleAfter(wait, [this, request] { send(request); });
    }
}

void NominatimReverseGeocoder::send(std::shared_ptr<Request> request)
{
    // The queue's thread only carries `this` along; it is used on the main loop, after `dropped`
    // has been checked.
    queue_.post([this, request] {
        const auto response = HttpClient::get(request->http);
        std::vector<Placemark> placemarks;
        std::optional<GeocodeError> error;
        if (!response.completed || response.status != 200) {
            error = GeocodeError{kGeocodeErrorNetwork, response.completed ? "HTTP status " + std::to_string(response.status)
                                                                          : response.error};
        } else if (auto found = placemarksFromNominatim(response.body); !found) {
            error = GeocodeError{kGeocodeErrorNetwork, "unreadable answer"};
        } else if (found->empty()) {
            error = GeocodeError{kGeocodeErrorNoResult, "nothing found there"};
        } else {
            placemarks = std::move(*found);
        }
        // A geocoder gone at the application's exit may have taken the main
        // loop with it.
        if (request->dropped) {
            return;
        }
        mainRunLoop().post([this, request, placemarks = std::move(placemarks), error = std::move(error)]() mutable {
            // Checked again because the geocoder may have been destroyed between the posting and
            // this run.
            if (!request->dropped) {
                finish(request, std::move(placemarks), std::move(error));
            }
        });
    });
}

void NominatimReverseGeocoder::finish(const std::shared_ptr<Request>& request, std::vector<Placemark> placemarks,
                                      std::optional<GeocodeError> error)
{
    // Cleared first, so that the completion can start the next lookup on this geocoder instead of
    // being told it is busy.
    request_ = nullptr;
    const auto completion = std::move(request->completion);
    completion(placemarks, error);
}

}  // namespace platform
