#pragma once

#include "platform/Services.h"

namespace platform {

// The services for the few operations that are static by contract and so
// cannot take them through a constructor: the date and number texts, the
// defaults stores' shared instances, the settings' shared instance and the
// views' pixels per point. Everything else is handed its Services.

// Throws MissingService while no scope is open.
const Services& sharedServices();

// Makes `services` the shared ones for its lifetime, then restores the
// previous ones. Opened by the application at start and by tests.
class SharedServicesScope {
public:
    explicit SharedServicesScope(const Services& services);
    ~SharedServicesScope();
    SharedServicesScope(const SharedServicesScope&) = delete;
    SharedServicesScope& operator=(const SharedServicesScope&) = delete;

private:
    const Services* previous_;
};

}  // namespace platform
