#pragma once

#include "platform/NominatimService.h"
#include "platform/ReverseGeocoder.h"

#include <memory>

namespace platform {

class WorkQueue;

// Asks a Nominatim-compatible service over HTTP, on the work queue, keeping
// to the service's pace: a request within a second of the previous one
// waits for its slot.
class NominatimReverseGeocoder final : public ReverseGeocoder {
public:
    explicit NominatimReverseGeocoder(std::shared_ptr<NominatimService> service);
    NominatimReverseGeocoder(std::shared_ptr<NominatimService> service, WorkQueue& queue);
    ~NominatimReverseGeocoder() override;

    void reverseGeocodeLocation(double latitude, double longitude, Completion completion) override;
    bool isGeocoding() const override { return request_ != nullptr; }

private:
    struct Request;

    void send(std::shared_ptr<Request> request);
    void finish(const std::shared_ptr<Request>& request, std::vector<Placemark> placemarks,
                std::optional<GeocodeError> error);

    std::shared_ptr<NominatimService> service_;
    WorkQueue& queue_;
    std::shared_ptr<Request> request_;
};

}  // namespace platform
