#pragma once

#include <cstdint>

namespace platform {

// The application's permission to use the position, in the platform's codes.
enum class AuthorizationStatus : int32_t {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

}  // namespace platform
