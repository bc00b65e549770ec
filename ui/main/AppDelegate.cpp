/*
 * Wires the application together at launch and takes it apart at the end. application() starts the
 * library listing, builds the window, creates the hub, connects the recorder and the main screen
 * to it, and only then starts the services. The callbacks it hands out capture this delegate.
 */
#include "ui/main/AppDelegate.h"

#include "media/PhotoMetadata.h"
#include "ui/camera/CameraViewController.h"

namespace {

// Where a photo was taken as its tags record it, at the time it was saved;
// none without a fix.
std::optional<TrackPoint> photoPlace(const PhotoMetadata& photo, std::chrono::system_clock::time_point saved)
{
    if (!photo.latitude || !photo.longitude)
        return std::nullopt;
    return TrackPoint{saved, *photo.latitude, *photo.longitude, photo.altitude, photo.horizontalAccuracy, {}, {}};
}

}  // namespace

// services_ is bound through the member hubParts_, not the moved-from parameter, so hubParts_ must
// stay declared first.
AppDelegate::AppDelegate(HubParts hubParts, Platform platform, TrackRecorder& recorder, std::string mapsAPIKey)
    : hubParts_(std::move(hubParts)),
      services_(hubParts_.services),
      platform_(std::move(platform)),
      recorder_(recorder),
      mapsAPIKey_(std::move(mapsAPIKey))
{
}

AppDelegate::~AppDelegate()
{
    // The observer draws into the main screen's track layer, so it is withdrawn before the window
    // goes.
    if (recordingShown_)
        recorder_.forget(*recordingShown_);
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
    // Registered before startServices() below, so that the recorder is already listening when the
    // services start.
    coreBase_->locationProvider()->registerForLocationUpdate(&recorder_);
    TrackLayer& tracks = mainScreen->trackLayer();
    // Shows the track as it stands now; the observer repeats this whenever the recorder calls it.
    tracks.followRecordedTrack(recorder_.track());
    recordingShown_ = recorder_.observe([this, &tracks] { tracks.followRecordedTrack(recorder_.track()); });
    mainScreen->setCameraScreenMaker([this] {
        // Passes the cache member itself, not allAssetPathsCache(), so making a camera screen does
        // not call finish() on the listing.
        auto screen = std::make_unique<CameraViewController>(hubParts_, allAssetPathsCache_, platform_.galleryPlayers);
        screen->setIdleTimerAction(platform_.setIdleTimerDisabled);
        // A photo lacking a latitude or a longitude is not handed to the recorder.
        screen->setPhotoSavedAction([this](const std::string& asset, const PhotoMetadata& photo) {
            if (const std::optional<TrackPoint> place = photoPlace(photo, services_.now()))
                recorder_.addPhoto(asset, photo.description, *place);
        });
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
    // is.
    if (listing_)
        listing_->finish();
    return allAssetPathsCache_;
}

void AppDelegate::initializeStoryBoardBasedOnScreenSize()
{
    window_ = platform_.makeWindow();
    window_->makeKeyAndVisible();
}
