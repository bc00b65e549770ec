#pragma once

#include "platform/ReverseGeocoder.h"
#include "platform/Services.h"

#include <filesystem>

namespace platform {

// Answers with the nearest populated place of the shipped place list
// (GeoNames, places of at least 1,000 people): its name, region and country.
// Farther than kMaxDistance from every place, there is no placemark.
class OfflineReverseGeocoder final : public ReverseGeocoder {
public:
    static constexpr double kMaxDistance = 100'000;  // metres

    // Looks up on the services' work queue and answers on their main loop;
    // `services` outlive the geocoder.
    OfflineReverseGeocoder(const Services& services, std::filesystem::path placesFile);
    ~OfflineReverseGeocoder() override;

    void reverseGeocodeLocation(double latitude, double longitude, Completion completion) override;
    bool isGeocoding() const override { return request_ != nullptr; }

private:
    struct Request;
    struct Answer {
        std::vector<Placemark> placemarks;
        std::optional<GeocodeError> error;
    };
    static Answer lookUp(const std::filesystem::path& file, double latitude, double longitude);

    const Services& services_;
    std::filesystem::path placesFile_;
    std::shared_ptr<Request> request_;
};

}  // namespace platform
