/*
 * Truncates to whole seconds, adds one and splits that single count into fields.
 */
#include "camera/RecordingTime.h"

#include <cstdint>
#include <cstdio>

std::string recordingTimeText(double seconds)
{
    const long long running = static_cast<long long>(seconds) + 1;
    char text[32];
    // Two digits are a minimum: from 100 hours on, the hours print in full.
    std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", running / 3600, running / 60 % 60, running % 60);
    return text;
}
