/*
 * Turns location and compass callbacks into text lines on one stdio stream, flushing after each so
 * that a reader on a pipe sees a reading at once. Directions pass through one formatter that wraps
 * a rounded full turn to north. The source line is the exception to printing every call: its last
 * text is kept, and a repeat prints nothing.
 */
#include "app/ReadoutPrinter.h"

#include "core/CompassInfo.h"
#include "core/LocationInfo.h"

#include <string>

namespace {

// Degrees with two decimals: a direction that rounds up to a whole turn is
// north, 0.00, never 360.00. Anything else (a course of -1 for none among
// them) prints as it is.
std::string degreesText(double degrees)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", degrees);
    // The test is on the rounded text, not the number: 359.994 prints as 359.99, while 359.996
    // becomes "360.00" and so 0.00.
    return std::string(text) == "360.00" ? "0.00" : text;
}

}  // namespace

void ReadoutPrinter::updateAccuracyInfoReceived(double accuracy)
{
    std::fprintf(out_, "accuracy %.2f\n", accuracy);
    std::fflush(out_);
}

void ReadoutPrinter::updatedLocationInfoReceived(LocationInfo* info)
{
    std::fprintf(out_, "location %.6f %.6f alt %.2f speed %.2f course %s acc %.2f\n", info->latitude(),
                 info->longitude(), info->altitude(), info->speed(), degreesText(info->course()).c_str(),
                 info->horizontalAccuracy());
    std::fflush(out_);
}

void ReadoutPrinter::updatedLocationInfoFailed()
{
    std::fputs("failed\n", out_);
    std::fflush(out_);
}

void ReadoutPrinter::updatedCompassInfoReceived(CompassInfo* info)
{
    std::fprintf(out_, "compass magnetic %s true %s field %.2f\n", degreesText(info->magneticHeading()).c_str(),
                 degreesText(info->trueHeading()).c_str(), info->magneticFieldStength());
    std::fflush(out_);
}

void ReadoutPrinter::updatedCompassInfoLost()
{
    std::fputs("compass lost\n", out_);
    std::fflush(out_);
}

void ReadoutPrinter::sourceChosen(const platform::LocationStatus& status, const platform::CompassStatus& compass)
{
    const std::string source = (status.standIn ? "demo" : status.source) + (compass.standIn ? ", demo compass" : "");
    // source_ starts empty, so the first named source prints; a status change that leaves the name
    // alone adds no line.
    if (source == source_)
        return;
    source_ = source;
    std::fprintf(out_, "%s\n", source.c_str());
    std::fflush(out_);
}
