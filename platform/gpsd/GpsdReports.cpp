/*
 * Sorts gpsd's JSON lines by class and turns an unpacked position report into a LocationFix. The
 * JSON is parsed here only to judge a line's form and kind; the fix is built from the libgps
 * structure instead. Place, speed and course all pass through gpsdInRange, which also turns away
 * NaN, libgps's mark for a missing value.
 */
#include "platform/gpsd/GpsdReports.h"

#include "platform/geodesy/MagneticDeclination.h"

#include <gps.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace platform {

namespace {

double horizontalAccuracy(const gps_fix_t& fix)
{
    double accuracy = -1;
    if (std::isfinite(fix.eph))
        accuracy = fix.eph;
    else if (std::isfinite(fix.epx) || std::isfinite(fix.epy))
        accuracy = std::fmax(fix.epx, fix.epy);  // fmax passes over a missing one
    return accuracy >= 0 ? accuracy : -1;
}

}  // namespace

bool gpsdLocated(const gps_fix_t& tpv)
{
    return tpv.mode >= MODE_2D && gpsdInRange(tpv.latitude, -90, 90) && gpsdInRange(tpv.longitude, -180, 180);
}

bool gpsdInRange(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

GpsdReportKind gpsdReportKind(const char* line)
{
    // libgps takes what it can from a broken line; only whole JSON objects
    // with a class count as reports.
    const auto report = nlohmann::json::parse(line, nullptr, false);
    const auto kind = report.is_object() ? report.find("class") : report.end();
    // The tests run left to right, so kind is dereferenced only once it is known to point at a
    // member.
    if (report.is_discarded() || !report.is_object() || kind == report.end() || !kind->is_string())
        return GpsdReportKind::Unreadable;
    if (*kind == "TPV")
        return GpsdReportKind::Position;
    if (*kind == "ATT")
        return GpsdReportKind::Attitude;
    return GpsdReportKind::Other;
}

LocationFix gpsdFix(const gps_fix_t& tpv)
{
    const bool place = gpsdLocated(tpv);
    LocationFix fix;
    if (place) {
        fix.latitude = tpv.latitude;
        fix.longitude = tpv.longitude;
    }
    fix.horizontalAccuracy = place ? horizontalAccuracy(tpv) : -1;
    fix.speed = gpsdInRange(tpv.speed, 0, std::numeric_limits<double>::max()) ? tpv.speed : -1;
    fix.course = gpsdInRange(tpv.track, 0, 360) ? MagneticDeclination::normalizedDegrees(tpv.track) : -1;
    // Height above mean sea level goes first. Unlike speed and course, an unknown altitude reads
    // 0, not -1.
    fix.altitude = std::isfinite(tpv.altMSL) ? tpv.altMSL : std::isfinite(tpv.altitude) ? tpv.altitude : 0;
    return fix;
}

}  // namespace platform
