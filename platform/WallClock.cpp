/*
 * Both functions take one mutex, held while the installed clock runs, so that clock must not call
 * either of them.
 */
#include "platform/WallClock.h"

#include <mutex>

namespace platform {

namespace {

std::mutex clockMutex;
WallClock installedClock;

}  // namespace

std::chrono::system_clock::time_point wallClockNow()
{
    std::lock_guard lock(clockMutex);
    return installedClock ? installedClock() : std::chrono::system_clock::now();
}

void setWallClock(WallClock clock)
{
    std::lock_guard lock(clockMutex);
    installedClock = std::move(clock);
}

}  // namespace platform
