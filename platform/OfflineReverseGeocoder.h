#pragma once

#include "platform/ReverseGeocoder.h"

#include <filesystem>

namespace platform {

// Answers with the nearest populated place of the shipped place list
// (GeoNames, places of at least 1,000 people): its name, region and country.
// Farther than kMaxDistance from every place, there is no placemark.
class OfflineReverseGeocoder final : public ReverseGeocoder {
public:
    static constexpr double kMaxDistance = 100'000;  // metres

    explicit OfflineReverseGeocoder(std::filesystem::path placesFile = defaultPlacesFile());
    ~OfflineReverseGeocoder() override;

    void reverseGeocodeLocation(double latitude, double longitude, Completion completion) override;
    bool isGeocoding() const override { return request_ != nullptr; }

    // The place list shipped in data/.
    static std::filesystem::path defaultPlacesFile();

private:
    struct Request;

    std::filesystem::path placesFile_;
    std::shared_ptr<Request> request_;
};

}  // namespace platform
