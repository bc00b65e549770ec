#pragma once

#include <chrono>
#include <functional>

namespace platform {

// The time of day as the device knows it. Tests install a fixed clock.
std::chrono::system_clock::time_point wallClockNow();

using WallClock = std::function<std::chrono::system_clock::time_point()>;
// An empty clock restores the system's.
void setWallClock(WallClock clock);

}  // namespace platform
