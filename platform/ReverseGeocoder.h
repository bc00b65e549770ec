#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One answer of a reverse geocoding: a named place and its address.
struct Placemark {
    double latitude = 0;  // where the place itself lies
    double longitude = 0;
    std::string name;
    std::string thoroughfare;     // street
    std::string subThoroughfare;  // house number
    std::string postalCode;
    std::string locality;            // town or city
    std::string administrativeArea;  // state, province or region
    std::string country;
    std::string isoCountryCode;
    // The address dictionary's "FormattedAddressLines": the address as the
    // lines to show, most precise first.
    std::vector<std::string> formattedAddressLines;
};

struct GeocodeError {
    int32_t code = 0;
    std::string message;
};

// Error codes, after the platform's location errors.
inline constexpr int32_t kGeocodeErrorNetwork = 2;      // service unreachable or answer unusable
inline constexpr int32_t kGeocodeErrorNoResult = 8;     // nothing known at that place
inline constexpr int32_t kGeocodeErrorUnavailable = 9;  // no place data or service configured
inline constexpr int32_t kGeocodeErrorBusy = 10;        // this geocoder is already looking one up

// Looks up the address of a coordinate. One lookup at a time per geocoder;
// the completion runs once, later, on the main run loop, with the
// placemarks (possibly none) or an error. Destroying the geocoder drops an
// answer still outstanding.
class ReverseGeocoder {
public:
    using Completion =
        std::function<void(const std::vector<Placemark>& placemarks, const std::optional<GeocodeError>& error)>;

    virtual ~ReverseGeocoder() = default;

    virtual void reverseGeocodeLocation(double latitude, double longitude, Completion completion) = 0;
    virtual bool isGeocoding() const = 0;
};

using ReverseGeocoderFactory = std::function<std::unique_ptr<ReverseGeocoder>()>;

}  // namespace platform
