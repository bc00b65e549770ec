/*
 * Checks a hub built from fake services: what it holds before it is started, what starting and
 * stopping change, and where its weather client gets its back-end. Each test builds its own
 * HKCoreBase from the fixture's services and reads its state through the two providers. Stopping
 * is not the mirror of starting, since the weather timer runs on.
 */
#include "core/HKCoreBase.h"
#include "tests/support/TestHubParts.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ScriptedLocationSource;

namespace {

class HKCoreBaseTest : public ::testing::Test {
protected:
    testsupport::TestServices fakes;
    std::vector<ScriptedLocationSource*>& sources = fakes.sources;
    platform::ManualRunLoop& loop = fakes.loop;
};

// A back-end known by its attribution, that sends nothing.
class NamedBackend final : public WeatherBackend {
public:
    // Drops the Done callback uncalled, so no answer reaches the weather client and only the
    // attribution can tell which back-end it holds.
    void request(float, float, Done) override {}
    std::string attribution() const override { return "named"; }
};

TEST_F(HKCoreBaseTest, InitCreatesBothServicesStartsNeitherAndHoldsNoRecords)
{
    HKCoreBase hub(testsupport::testHubParts(fakes.services));
    ASSERT_NE(hub.locationProvider(), nullptr);
    ASSERT_NE(hub.weatherProvider(), nullptr);
    EXPECT_FALSE(hub.locationProvider()->isActive());
    EXPECT_FALSE(hub.weatherProvider()->timer());
    EXPECT_EQ(hub.lInfo(), nullptr);
    EXPECT_EQ(hub.cInfo(), nullptr);
}

TEST_F(HKCoreBaseTest, StopServicesStopsLocationButLeavesTheWeatherCycle)
{
    HKCoreBase hub(testsupport::testHubParts(fakes.services));
    hub.startServices();
    loop.runPending();
    EXPECT_TRUE(hub.locationProvider()->isActive());
    ASSERT_TRUE(hub.weatherProvider()->timer());

    hub.stopServices();
    EXPECT_FALSE(hub.locationProvider()->isActive());
    EXPECT_TRUE(hub.weatherProvider()->timer());

    // Starting again on running services is allowed.
    hub.startServices();
    hub.startServices();
    EXPECT_TRUE(hub.locationProvider()->isActive());
    EXPECT_TRUE(hub.weatherProvider()->timer());
}

TEST_F(HKCoreBaseTest, TheWeatherClientRunsOnOneBackEndOfTheMakers)
{
    int made = 0;
    // Counts its calls by reference, so the check below shows that building the hub asks for one
    // back-end, at once. An empty maker makes the constructor throw instead.
    const HubParts parts{fakes.services, [&made] {
                             ++made;
                             return std::make_unique<NamedBackend>();
                         }};
    HKCoreBase hub(parts);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(hub.weatherProvider()->attribution(), "named");
    EXPECT_THROW(HKCoreBase(HubParts{fakes.services, {}}), platform::MissingService);
}

}  // namespace
