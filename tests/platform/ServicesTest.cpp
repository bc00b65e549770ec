/*
 * Checks that reaching for a service that was not set up throws an error naming it, and that
 * scopes replacing the shared services nest and restore the previous set.
 */
#include "platform/SharedServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A part nobody set up stops its caller with its name, in every build.
TEST(Services, MissingPartsNameThemselves)
{
    const platform::Services empty;
    // The last entry calls the free function, so no SharedServicesScope may be alive here.
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"main run loop", [&] { empty.loop(); }},
        {"work queue", [&] { empty.work(); }},
        {"location source factory", [&] { empty.makeLocationSource(); }},
        {"reverse geocoder factory", [&] { empty.makeReverseGeocoder(); }},
        {"accelerometer factory", [&] { empty.makeAccelerometer(); }},
        {"HTTP client", [&] { empty.fetch({}); }},
        {"ground distance", [&] { empty.groundDistance(0, 0, 0, 0); }},
        {"ground leg", [&] { empty.groundLeg(0, 0, 0, 0); }},
        {"shared services", [] { platform::sharedServices(); }},
    };
    for (const auto& [part, use] : uses) {
        try {
            use();
            // Reached when the use returns normally. The work queue, for example, must throw
            // "platform services: no work queue set up".
            ADD_FAILURE() << part << " did not throw";
        } catch (const platform::MissingService& missing) {
            EXPECT_EQ(std::string(missing.what()), std::string("platform services: no ") + part + " set up");
        }
    }
}

TEST(Services, ScopesNestAndRestore)
{
    // Declared before the scopes, so both sets outlive the scopes that refer to them.
    platform::Services outer, inner;
    outer.localeId = "en_US";
    inner.localeId = "de_CH";
    platform::SharedServicesScope first(outer);
    {
        platform::SharedServicesScope second(inner);
        EXPECT_EQ(platform::sharedServices().localeId, "de_CH");
    }
    EXPECT_EQ(platform::sharedServices().localeId, "en_US");
}
