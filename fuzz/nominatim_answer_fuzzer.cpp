#include "platform/nominatim/NominatimPlacemarks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Any answer body from the network: a placemark list, an empty one or none.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto placemarks =
        platform::placemarksFromNominatim(std::string_view(reinterpret_cast<const char*>(data), size));
    if (placemarks && placemarks->size() > 1) {
        __builtin_trap();
    }
    return 0;
}
