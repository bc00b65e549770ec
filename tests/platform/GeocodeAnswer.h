/*
 * Captures the result of an asynchronous geocoding call in a plain struct that a test can inspect
 * afterwards.
 */
#pragma once

#include "platform/ReverseGeocoder.h"

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// What a geocoder's completion handed back, and how often it was called.
struct GeocodeAnswer {
    int calls = 0;
    std::vector<platform::Placemark> placemarks;
    std::optional<platform::GeocodeError> error;

    // The callback writes through `this`, so the struct must stay in place until the last call; a
    // later answer replaces the earlier one.
    platform::ReverseGeocoder::Completion recorder()
    {
        return [this](const std::vector<platform::Placemark>& answered,
                      const std::optional<platform::GeocodeError>& failed) {
            ++calls;
            placemarks = answered;
            error = failed;
        };
    }

    std::vector<std::string> firstLines() const
    {
        return placemarks.empty() ? std::vector<std::string>{} : placemarks.front().formattedAddressLines;
    }
};

}  // namespace testsupport
