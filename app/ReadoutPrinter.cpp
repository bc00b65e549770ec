#include "app/ReadoutPrinter.h"

#include "core/CompassInfo.h"
#include "core/LocationInfo.h"

void ReadoutPrinter::updateAccuracyInfoReceived(double accuracy)
{
    std::fprintf(out_, "accuracy %.2f\n", accuracy);
    std::fflush(out_);
}

void ReadoutPrinter::updatedLocationInfoReceived(LocationInfo* info)
{
    std::fprintf(out_, "location %.6f %.6f alt %.2f speed %.2f course %.2f acc %.2f\n", info->latitude(),
                 info->longitude(), info->altitude(), info->speed(), info->course(), info->horizontalAccuracy());
    std::fflush(out_);
}

void ReadoutPrinter::updatedLocationInfoFailed()
{
    std::fputs("failed\n", out_);
    std::fflush(out_);
}

void ReadoutPrinter::updatedCompassInfoReceived(CompassInfo* info)
{
    std::fprintf(out_, "compass magnetic %.2f true %.2f field %.2f\n", info->magneticHeading(), info->trueHeading(),
                 info->magneticFieldStength());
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
    if (source == source_)
        return;
    source_ = source;
    std::fprintf(out_, "%s\n", source.c_str());
    std::fflush(out_);
}
