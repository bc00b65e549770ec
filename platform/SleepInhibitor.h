#pragma once

#include <string>

namespace platform {

// Keeps the system from suspending while held: a phone suspends when its
// screen goes off, and a recording must go on in the pocket. Main loop only;
// holding may block for a short timeout. Where the system offers no such
// hold, nothing is held and nothing fails.
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;
    // `why` is shown in the system's list of holds; nothing while held.
    virtual void hold(const std::string& why) = 0;
    // Nothing when not held.
    virtual void release() = 0;
    virtual bool isHeld() const = 0;
};

}  // namespace platform
