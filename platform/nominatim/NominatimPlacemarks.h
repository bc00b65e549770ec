#pragma once

#include "platform/ReverseGeocoder.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// The placemarks of a Nominatim reverse answer (format jsonv2 or json): one,
// or none when the service found nothing there. No value when the body is
// not such an answer.
std::optional<std::vector<Placemark>> placemarksFromNominatim(std::string_view body);

}  // namespace platform
