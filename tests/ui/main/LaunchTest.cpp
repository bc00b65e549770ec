#include "MainScreenFixture.h"

#include "ui/main/AppDelegate.h"
#include "ui/main/MainWindowFactory.h"

namespace {

TEST_F(MainScreenTest, LaunchRunsItsStepsInOrder)
{
    std::filesystem::create_directories(services.folders.documents / "Library");
    std::ofstream(services.folders.documents / "Library" / "1700000000.jpeg") << "x";

    std::vector<std::string> steps;
    AppDelegate* running = nullptr;
    AppDelegate::Platform desktop;
    desktop.keepDisplayAwake = [&] { steps.push_back("awake"); };
    desktop.provideMapsAPIKey = [&](const std::string& key) { steps.push_back("key " + key); };
    desktop.makeWindow = [&] {
        steps.push_back("window with " + std::to_string(running->allAssetPathsCache().allAssetPathsCache().size()) +
                        " assets, hub " + (running->coreBase() ? "made" : "none"));
        return MainWindowFactory::makeWindow(services);
    };
    AppDelegate delegate(services, {}, desktop, "test-key");
    running = &delegate;
    EXPECT_TRUE(delegate.application());
    loop.runPending();
    EXPECT_EQ(steps, (std::vector<std::string>{"awake", "key test-key", "window with 1 assets, hub none"}));

    ViewController* mainScreen = delegate.window()->rootViewController()->viewControllers().front();
    EXPECT_TRUE(mainScreen->isViewLoaded());
    EXPECT_EQ(mainScreen->coreBase(), delegate.coreBase());
    EXPECT_TRUE(delegate.coreBase()->locationProvider()->isActive());
    EXPECT_EQ(delegate.coreBase()->weatherProvider()->delegate(), mainScreen);
    EXPECT_TRUE(delegate.coreBase()->weatherProvider()->timer());
    EXPECT_EQ(delegate.window()->size(), QSize(375, 667));
    EXPECT_FALSE(delegate.window()->isHidden());

    // The main screen listens to the hub's provider.
    platform::ScriptedLocationSource* providerSource = nullptr;
    for (platform::ScriptedLocationSource* source : sources) {
        if (source->delegate() == static_cast<platform::LocationSourceDelegate*>(delegate.coreBase()->locationProvider()))
            providerSource = source;
    }
    ASSERT_NE(providerSource, nullptr);
    providerSource->deliverHeading({.magneticHeading = 90, .trueHeading = 92, .x = 30, .y = 40, .z = 0});
    EXPECT_EQ(mainScreen->views().lblMagneticField->text(), QString::fromUtf8("50 \u03BCT"));
    EXPECT_EQ(delegate.coreBase()->cInfo(), delegate.coreBase()->locationProvider()->cInfo());
}

}  // namespace
