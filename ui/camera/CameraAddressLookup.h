#pragma once

#include "platform/ReverseGeocoder.h"
#include "platform/Services.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// The camera screen's street address, by reverse geocoding with a new
// geocoder for each lookup. A success holds for 120 seconds of wall clock
// (either way), in which no lookup starts; a failure says "Sorry no results
// found" and lets the next request ask again. Until the first success every
// request looks up, also while earlier ones are out, and the answer that
// arrives last wins. Main run loop only.
class CameraAddressLookup {
public:
    static constexpr auto kLifetime = std::chrono::seconds(120);

    // `services` outlive the lookup; answers still out die with it.
    explicit CameraAddressLookup(const platform::Services& services);
    ~CameraAddressLookup();
    CameraAddressLookup(const CameraAddressLookup&) = delete;
    CameraAddressLookup& operator=(const CameraAddressLookup&) = delete;

    void getAddressFromLocation(double latitude, double longitude);
    // "" before the first answer.
    const std::string& address() const { return address_; }

private:
    void answered(uint64_t lookup, const std::vector<platform::Placemark>& placemarks,
                  const std::optional<platform::GeocodeError>& error);

    const platform::Services& services_;
    std::string address_;
    std::optional<std::chrono::system_clock::time_point> lastUpdateDate_;
    // Lookups still outstanding, each with its geocoder.
    std::map<uint64_t, std::unique_ptr<platform::ReverseGeocoder>> geocoders_;
    uint64_t nextLookup_ = 0;
    std::stop_source stop_;
};
