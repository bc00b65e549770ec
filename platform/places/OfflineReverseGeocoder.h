#pragma once

#include "platform/ReverseGeocoder.h"
#include "platform/RunLoop.h"

#include <filesystem>

namespace platform {

// Answers with the nearest populated place of the shipped place list
// (GeoNames, places of at least 1,000 people): its name, region and country.
// Farther than kMaxDistance from every place, there is no placemark.
class OfflineReverseGeocoder final : public ReverseGeocoder {
public:
    static constexpr double kMaxDistance = 100'000;  // metres

    // Answers are posted to `loop`, which outlives the geocoder.
    OfflineReverseGeocoder(RunLoop& loop, std::filesystem::path placesFile);
    ~OfflineReverseGeocoder() override;

    void reverseGeocodeLocation(double latitude, double longitude, Completion completion) override;
    bool isGeocoding() const override { return request_ != nullptr; }


private:
    struct Request;

    RunLoop& loop_;
    std::filesystem::path placesFile_;
    std::shared_ptr<Request> request_;
};

}  // namespace platform
