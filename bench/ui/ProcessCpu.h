#pragma once

#include <sys/resource.h>

// User and system time of every thread of the process so far: Qt's raster
// engine hands large fills to its thread pool, which a benchmark's own CPU
// time (the calling thread's) does not see.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
