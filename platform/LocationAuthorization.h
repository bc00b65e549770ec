#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The application's permission to use the position, in the platform's codes.
enum class AuthorizationStatus : int32_t {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

// Linux asks no per-application permission: the status is "when in use"
// unless the application (command line) or a test sets another.
AuthorizationStatus locationAuthorizationStatus();
void setLocationAuthorizationStatus(AuthorizationStatus status);

// Opens the application's page of the system settings; the application
// installs what that means on the desktop in use. Nothing until then.
void openApplicationSettings();
void setApplicationSettingsOpener(std::function<void()> opener);

}  // namespace platform
