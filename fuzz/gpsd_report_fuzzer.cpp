// Any line from a gpsd daemon as the source classes it, and any values libgps
// may unpack from a position report, turned into a fix. libgps's own
// unpacking (gps_unpack) stays out: in gpsd 3.22 it does not return on some
// malformed lines with several "class" members.
#include "platform/gpsd/GpsdReports.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <gps.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The fix's own contract: every value is either unknown or in range.
bool wellFormed(const platform::LocationFix& fix)
{
    const bool place = fix.horizontalAccuracy < 0 ||
                       (std::isfinite(fix.horizontalAccuracy) && std::abs(fix.latitude) <= 90 &&
                        std::abs(fix.longitude) <= 180);
    const bool speed = fix.speed == -1 || (std::isfinite(fix.speed) && fix.speed >= 0);
    const bool course = fix.course == -1 || (fix.course >= 0 && fix.course < 360);
    return place && speed && course && std::isfinite(fix.altitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // The worker reads into a buffer of 10240 bytes, always terminated.
    const std::string line = input.ConsumeRandomLengthString(10239);
    platform::gpsdReportKind(line.c_str());

    gps_fix_t tpv{};
    tpv.mode = input.ConsumeIntegral<int>();
    for (double* value : {&tpv.latitude, &tpv.longitude, &tpv.eph, &tpv.epx, &tpv.epy, &tpv.speed, &tpv.track,
                          &tpv.altMSL, &tpv.altitude}) {
        *value = std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
    }
    if (!wellFormed(platform::gpsdFix(tpv))) {
        __builtin_trap();
    }
    return 0;
}
