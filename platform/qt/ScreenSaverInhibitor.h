#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Keeps the display awake through the desktop's screen saver service
// (org.freedesktop.ScreenSaver on the session bus) while inhibited. Where
// there is no session bus or no such service, nothing happens. Calls block
// for at most a short timeout; use it from one thread.
class ScreenSaverInhibitor {
public:
    // `busAddress` names a D-Bus bus; empty means the session bus.
    explicit ScreenSaverInhibitor(std::string busAddress = {});
    ~ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    // Asks the service to hold off the screen saver and display sleep; does
    // nothing while already inhibited.
    void inhibit(const std::string& reason);
    void uninhibit();
    // Whether the service granted the inhibit.
    bool isInhibited() const { return cookie_.has_value(); }

private:
    std::string connectionName_;  // empty for the session bus
    std::optional<std::uint32_t> cookie_;
};

}  // namespace platform
