// Any bytes as the shipped place list, and a few nearest-place searches in
// whatever index they give: over the poles, the date line and the equator.
#include "platform/places/PlaceIndex.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto index = platform::PlaceIndex::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!index) {
        return 0;
    }
    const struct {
        double latitude, longitude, metres;
    } searches[] = {
        {47.37, 8.54, 50000}, {-54.8, -68.3, 2e6}, {89.9, 0, 1e6}, {-18.1, 179.9, 5e5}, {0, 0, 2.1e7},
    };
    for (const auto& s : searches) {
        const auto place = index->nearest(s.latitude, s.longitude, s.metres);
        if (place && (std::abs(place->latitude) > 90 || std::abs(place->longitude) > 180)) {
            __builtin_trap();
        }
    }
    return 0;
}
