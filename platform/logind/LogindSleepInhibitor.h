#pragma once

#include "platform/SleepInhibitor.h"
#include "platform/UniqueFd.h"

#include <string>

namespace platform {

// Holds off system sleep through logind: Inhibit("sleep", ..., "block") of
// org.freedesktop.login1.Manager on the system bus hands back a file
// descriptor, and the hold lasts while it is open. Without the bus or
// logind, or when logind refuses, nothing is held. hold() blocks for at
// most a short timeout. Needs the Qt application object; main loop only.
class LogindSleepInhibitor final : public SleepInhibitor {
public:
    // `busAddress` names a D-Bus bus; empty means the system bus.
    explicit LogindSleepInhibitor(std::string busAddress = {});
    ~LogindSleepInhibitor() override;
    LogindSleepInhibitor(const LogindSleepInhibitor&) = delete;
    LogindSleepInhibitor& operator=(const LogindSleepInhibitor&) = delete;

    void hold(const std::string& why) override;
    void release() override { fd_.reset(); }
    bool isHeld() const override { return fd_.isValid(); }

private:
    std::string connectionName_;  // empty for the system bus
    UniqueFd fd_;
};

}  // namespace platform
