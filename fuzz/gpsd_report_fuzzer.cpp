// Any line from a gpsd daemon as the source screens it, unpacked by libgps
// when the screen lets it through (as the source does: libgps 3.22 never
// returns on some malformed lines), and any values libgps may unpack from a
// position report, turned into a fix.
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
    // The worker passes on lines of up to 10240 bytes.
    std::string line = input.ConsumeRandomLengthString(10239);
    const platform::GpsdReportKind kind = platform::gpsdReportKind(line.c_str());
    if (kind == platform::GpsdReportKind::Position || kind == platform::GpsdReportKind::Attitude) {
        gps_data_t unpacked{};
        gps_unpack(line.data(), &unpacked);
    }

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
