/*
 * Turns one line of gpsd's JSON into a typed report. gpsdReport parses the line and picks a reader
 * by its class, and the reader takes fields out through number and within, which make nullopt of a
 * value they can't use. The readers then either pass that nullopt on or replace it with the
 * sentinel the field calls for. No state is kept from one line to the next.
 */
#include "platform/gpsd/GpsdReports.h"

#include "platform/geodesy/MagneticDeclination.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace platform {

namespace {

using nlohmann::json;

std::optional<double> number(const json& report, const char* key)
{
    const auto found = report.find(key);
    if (found == report.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

std::optional<double> within(std::optional<double> value, double low, double high)
{
    return value && *value >= low && *value <= high ? value : std::nullopt;
}

// gpsd's estimate of the horizontal error, else the larger of its two axes.
double horizontalAccuracy(const json& report)
{
    std::optional<double> accuracy = number(report, "eph");
    if (!accuracy) {
        // A negative eph still counts as present, so it ends as -1 without a look at the axes. A
        // missing axis stands in as -1 and loses to a known one: epx 4 alone gives max(4, -1) = 4.
        const auto x = number(report, "epx");
        const auto y = number(report, "epy");
        if (x || y)
            accuracy = std::max(x.value_or(-1), y.value_or(-1));
    }
    return accuracy && *accuracy >= 0 ? *accuracy : -1;
}

GpsdPosition position(const json& report)
{
    GpsdPosition position;
    const auto latitude = within(number(report, "lat"), -90, 90);
    const auto longitude = within(number(report, "lon"), -180, 180);
    // A missing mode reads as 0, so it is no fix. Speed, course and altitude below are filled in
    // even then.
    position.located = number(report, "mode").value_or(0) >= 2 && latitude && longitude;
    LocationFix& fix = position.fix;
    if (position.located) {
        fix.latitude = *latitude;
        fix.longitude = *longitude;
        fix.horizontalAccuracy = horizontalAccuracy(report);
    }
    fix.speed = within(number(report, "speed"), 0, std::numeric_limits<double>::max()).value_or(-1);
    const auto track = within(number(report, "track"), 0, 360);
    fix.course = track ? MagneticDeclination::normalizedDegrees(*track) : -1;
    const std::optional<double> altitude = number(report, "altMSL") ? number(report, "altMSL") : number(report, "alt");
    fix.altitude = altitude.value_or(0);
    // Altitude falls back to 0, which could also be a real height, so the vertical accuracy tells
    // them apart: infinity without a 3D fix and altitude, -1 with both but no usable epv.
    const bool threeD = number(report, "mode").value_or(0) >= 3 && altitude;
    fix.verticalAccuracy = !threeD ? std::numeric_limits<double>::infinity()
                                   : within(number(report, "epv"), 0, std::numeric_limits<double>::max()).value_or(-1);
    position.magneticVariation = within(number(report, "magvar"), -180, 180);
    return position;
}

GpsdAttitude attitude(const json& report)
{
    GpsdAttitude attitude;
    attitude.heading = within(number(report, "heading"), 0, 360);
    attitude.magneticX = number(report, "mag_x").value_or(0);
    attitude.magneticY = number(report, "mag_y").value_or(0);
    attitude.magneticZ = number(report, "mag_z").value_or(0);
    return attitude;
}

}  // namespace

GpsdReport gpsdReport(std::string_view line)
{
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object, so the next check catches it along with arrays and bare numbers.
    const json report = json::parse(line, nullptr, false);
    if (!report.is_object())
        return GpsdUnreadable{};
    const auto kind = report.find("class");
    if (kind == report.end() || !kind->is_string())
        return GpsdUnreadable{};
    if (*kind == "TPV")
        return position(report);
    if (*kind == "ATT")
        return attitude(report);
    return GpsdOtherReport{};
}

}  // namespace platform
