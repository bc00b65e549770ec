#pragma once

#include "platform/HttpJobs.h"
#include "platform/ReverseGeocoder.h"
#include "platform/Services.h"
#include "platform/nominatim/NominatimService.h"

#include <memory>
#include <optional>

namespace platform {

// Asks a Nominatim-compatible service over the services' HTTP client, on
// their work queue, in the language of their locale, keeping to the
// service's pace: a request within a second of the previous one waits for
// its slot. The completion runs on the main loop; a geocoder destroyed
// there first calls it no more, and its lookup touches that loop no more.
class NominatimReverseGeocoder final : public ReverseGeocoder {
public:
    NominatimReverseGeocoder(const Services& services, std::shared_ptr<NominatimService> service);
    ~NominatimReverseGeocoder() override;

    void reverseGeocodeLocation(double latitude, double longitude, Completion completion) override;
    bool isGeocoding() const override { return static_cast<bool>(completion_); }

private:
    void send(HttpRequest request);
    void finish(const HttpResponse& response);

    const Services& services_;
    std::shared_ptr<NominatimService> service_;
    Completion completion_;  // set while a lookup runs
    std::optional<RunLoop::TimerId> slotTimer_;
    HttpJobs requests_;
};

}  // namespace platform
