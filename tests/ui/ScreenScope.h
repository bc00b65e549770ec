#pragma once

#include "platform/SharedServices.h"

// Fixes the screen that views read their pixels per point from, for one
// test, over the shared services that were open before.
class ScreenScope {
public:
    explicit ScreenScope(platform::Screen screen) : services_(withScreen(screen)), scope_(services_) {}

private:
    static platform::Services withScreen(platform::Screen screen)
    {
        platform::Services services = platform::sharedServices();
        services.screen = screen;
        return services;
    }

    platform::Services services_;
    platform::SharedServicesScope scope_;
};
