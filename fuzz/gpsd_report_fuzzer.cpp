// Any line from a gpsd daemon, read as the source reads it: every reading it
// yields is either unknown or in range.
#include "platform/gpsd/GpsdReports.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace {

bool wellFormed(const platform::LocationFix& fix)
{
    const bool place = fix.horizontalAccuracy < 0 || (std::isfinite(fix.horizontalAccuracy) &&
                                                      std::abs(fix.latitude) <= 90 && std::abs(fix.longitude) <= 180);
    const bool speed = fix.speed == -1 || (std::isfinite(fix.speed) && fix.speed >= 0);
    const bool course = fix.course == -1 || (fix.course >= 0 && fix.course < 360);
    return place && speed && course && std::isfinite(fix.altitude);
}

bool wellFormed(const platform::GpsdAttitude& attitude)
{
    return (!attitude.heading || (*attitude.heading >= 0 && *attitude.heading <= 360)) &&
           std::isfinite(attitude.magneticX) && std::isfinite(attitude.magneticY) && std::isfinite(attitude.magneticZ);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The worker passes on lines of up to 10240 bytes.
    if (size > 10240)
        return 0;
    const platform::GpsdReport report =
        platform::gpsdReport(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto* position = std::get_if<platform::GpsdPosition>(&report); position && !wellFormed(position->fix))
        __builtin_trap();
    if (const auto* attitude = std::get_if<platform::GpsdAttitude>(&report); attitude && !wellFormed(*attitude))
        __builtin_trap();
    return 0;
}
