#include "ui/main/AppDelegate.h"

#include "ui/camera/CameraViewController.h"

AppDelegate::AppDelegate(HubParts hubParts, Platform platform, std::string mapsAPIKey)
    : hubParts_(std::move(hubParts)),
      services_(hubParts_.services),
      platform_(std::move(platform)),
      mapsAPIKey_(std::move(mapsAPIKey))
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
    listing_.emplace(services_.work(), services_.loop(), allAssetPathsCache_, services_.folders.album,
                     services_.folders.documents);
    initializeStoryBoardBasedOnScreenSize();
    ViewController* mainScreen = window_->rootViewController()->viewControllers().front();
    coreBase_ = std::make_shared<HKCoreBase>(hubParts_);
    mainScreen->setCameraScreenMaker([this] {
        auto screen = std::make_unique<CameraViewController>(hubParts_, allAssetPathsCache_, platform_.galleryPlayers);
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
    if (listing_)
        listing_->finish();
    return allAssetPathsCache_;
}

void AppDelegate::initializeStoryBoardBasedOnScreenSize()
{
    window_ = platform_.makeWindow();
    window_->makeKeyAndVisible();
}
