#include "core/HKCoreBase.h"
#include "platform/ManualRunLoop.h"
#include "platform/ScriptedLocationSource.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ScriptedLocationSource;

namespace {

class HKCoreBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setMainRunLoop(&loop);
        platform::setLocationSourceFactory([this] {
            auto source = std::make_unique<ScriptedLocationSource>();
            sources.push_back(source.get());
            return source;
        });
    }
    void TearDown() override
    {
        platform::setLocationSourceFactory({});
        platform::setMainRunLoop(nullptr);
    }

    platform::ManualRunLoop loop;
    std::vector<ScriptedLocationSource*> sources;
};

TEST_F(HKCoreBaseTest, InitCreatesBothServicesStartsNeitherAndHoldsNoRecords)
{
    HKCoreBase hub;
    ASSERT_NE(hub.locationProvider(), nullptr);
    ASSERT_NE(hub.weatherProvider(), nullptr);
    EXPECT_FALSE(hub.locationProvider()->isActive());
    EXPECT_FALSE(hub.weatherProvider()->timer());
    EXPECT_EQ(hub.lInfo(), nullptr);
    EXPECT_EQ(hub.cInfo(), nullptr);
}

TEST_F(HKCoreBaseTest, StopServicesStopsLocationButLeavesTheWeatherCycle)
{
    HKCoreBase hub;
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

}  // namespace
