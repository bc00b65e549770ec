/*
 * Connects the platform services to the window, the hub and the main screen. The shorter
 * constructor fills Platform with the desktop's actions, and application() calls on them in order:
 * display and map key first, then the asset listing, the window and the hub. The main screen gets
 * its camera maker and the hub before it registers for services and starts them. The hub and the
 * camera screens are given the same accuracy filter.
 */
#include "ui/main/AppDelegate.h"

#include "platform/qt/ScreenSaverInhibitor.h"
#include "ui/camera/CameraViewController.h"
#include "ui/camera/GalleryQtVideoPlayer.h"
#include "ui/main/GoogleMapView.h"
#include "ui/main/MainWindowFactory.h"

namespace {

AppDelegate::Platform desktop(const platform::Services& services)
{
    // The closures share this one object, which lives as long as one of them is kept. Passing
    // false to the last one therefore calls uninhibit() on the same inhibitor that the launch
    // used.
    auto inhibitor = std::make_shared<platform::ScreenSaverInhibitor>();
    const auto keepAwake = [inhibitor] { inhibitor->inhibit("Compass and position read-outs are on screen"); };
    return {keepAwake, [](const std::string& key) { GoogleMapView::provideAPIKey(key); },
            [&services] { return MainWindowFactory::makeWindow(services); },
            [inhibitor, keepAwake](bool disabled) {
                if (disabled)
                    keepAwake();
                else
                    inhibitor->uninhibit();
            }};
}

}  // namespace

AppDelegate::AppDelegate(const platform::Services& services, WeatherServiceConfig weather, std::string mapsAPIKey)
    : AppDelegate(services, std::move(weather), desktop(services), std::move(mapsAPIKey))
{
}

AppDelegate::AppDelegate(const platform::Services& services, WeatherServiceConfig weather, Platform platform,
                         std::string mapsAPIKey)
    : services_(services), weather_(std::move(weather)), platform_(std::move(platform)), mapsAPIKey_(std::move(mapsAPIKey))
{
}

AppDelegate::~AppDelegate()
{
    // The main screen lets go of the hub last, so the hub ends while the
    // screen can still answer a weather call in flight.
    coreBase_.reset();
    window_.reset();
}

bool AppDelegate::application()
{
    platform_.keepDisplayAwake();
    platform_.provideMapsAPIKey(mapsAPIKey_);
    listing_.emplace(services_.work(), services_.loop(), allAssetPathsCache_);
    initializeStoryBoardBasedOnScreenSize();
    // Needs the window from the call above, and a root view controller whose list holds at least
    // one screen.
    ViewController* mainScreen = window_->rootViewController()->viewControllers().front();
    coreBase_ = std::make_shared<HKCoreBase>(services_, weather_, accuracyFilter_);
    // The maker keeps this, so it must not be called once the delegate is gone.
    mainScreen->setCameraScreenMaker([this] {
        auto screen = std::make_unique<CameraViewController>(
            services_, weather_, accuracyFilter_, allAssetPathsCache_,
            [](QWidget* parent) { return std::make_unique<GalleryQtVideoPlayer>(parent); });
        screen->setIdleTimerAction(platform_.setIdleTimerDisabled);
        return screen;
    });
    mainScreen->setCoreBase(coreBase_);
    mainScreen->registerForServices();
    mainScreen->startServices();
    return true;
}

AssetCache& AppDelegate::allAssetPathsCache()
{
    // Before application() has run there is no listing to finish, and the cache is returned as it
    // stands.
    if (listing_)
        listing_->finish();
    return allAssetPathsCache_;
}

void AppDelegate::initializeStoryBoardBasedOnScreenSize()
{
    window_ = platform_.makeWindow();
    window_->makeKeyAndVisible();
}
