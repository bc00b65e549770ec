/*
 * Checks the life cycle of HKCoreBase on scripted services: construction makes both providers but
 * starts neither, starting runs both, and stopping ends location updates alone.
 */
#include "core/HKCoreBase.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ScriptedLocationSource;

namespace {

class HKCoreBaseTest : public ::testing::Test {
protected:
    testsupport::TestServices fakes;
    // These are references into fakes, so fakes has to stay declared before them.
    std::vector<ScriptedLocationSource*>& sources = fakes.sources;
    platform::ManualRunLoop& loop = fakes.loop;
};

TEST_F(HKCoreBaseTest, InitCreatesBothServicesStartsNeitherAndHoldsNoRecords)
{
    HKCoreBase hub(fakes.services, {});
    ASSERT_NE(hub.locationProvider(), nullptr);
    ASSERT_NE(hub.weatherProvider(), nullptr);
    EXPECT_FALSE(hub.locationProvider()->isActive());
    EXPECT_FALSE(hub.weatherProvider()->timer());
    EXPECT_EQ(hub.lInfo(), nullptr);
    EXPECT_EQ(hub.cInfo(), nullptr);
}

TEST_F(HKCoreBaseTest, StopServicesStopsLocationButLeavesTheWeatherCycle)
{
    HKCoreBase hub(fakes.services, {});
    hub.startServices();
    // Lets work that starting left on the main loop run before the state is read.
    loop.runPending();
    EXPECT_TRUE(hub.locationProvider()->isActive());
    ASSERT_TRUE(hub.weatherProvider()->timer());

    hub.stopServices();
    EXPECT_FALSE(hub.locationProvider()->isActive());
    // The weather timer is still set here, so the next startServices meets a cycle that never
    // stopped.
    EXPECT_TRUE(hub.weatherProvider()->timer());

    // Starting again on running services is allowed.
    hub.startServices();
    hub.startServices();
    EXPECT_TRUE(hub.locationProvider()->isActive());
    EXPECT_TRUE(hub.weatherProvider()->timer());
}

}  // namespace
