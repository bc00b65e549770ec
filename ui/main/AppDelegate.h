#pragma once

#include "core/HKCoreBase.h"
#include "media/AssetCache.h"
#include "tracks/TrackRecorder.h"
#include "ui/camera/GalleryVideoPlayer.h"
#include "ui/main/LaunchListing.h"
#include "ui/main/MainWindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Runs the launch: keeps the display awake, registers the map service's key,
// fills the asset cache, builds the window, creates the launch hub and lets
// the main screen register for and start its services. The library is listed
// on a worker while the window is built, so a large one does not hold back
// the first frame; the cache is filled when the listing is done, or at the
// first call of allAssetPathsCache() if that comes sooner.
class AppDelegate {
public:
    // What the launch asks of the desktop, chosen by the application; tests
    // record the calls.
    struct Platform {
        // From the launch on (the desktop's: while the application is in front).
        std::function<void()> keepDisplayAwake;
        std::function<void(const std::string& key)> provideMapsAPIKey;
        std::function<std::unique_ptr<MainWindow>()> makeWindow;
        // The camera screen's idle timer: false lets the display dim again.
        std::function<void(bool disabled)> setIdleTimerDisabled;
        // The camera screen's gallery plays its videos in these.
        GalleryVideoPlayers galleryPlayers;
    };

    // Every hub it makes, the launch hub and each camera screen's, is made
    // of `hubParts`, whose services outlive the delegate; `mapsAPIKey` comes
    // from the settings. `recorder`, which outlives the delegate too, hears
    // the launch hub's fixes and the camera screens' photos.
    AppDelegate(HubParts hubParts, Platform platform, TrackRecorder& recorder, std::string mapsAPIKey = {});
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // didFinishLaunchingWithOptions: the launch sequence; always true.
    bool application();
    void initializeStoryBoardBasedOnScreenSize();

    // Nothing pauses or stops when the application leaves the foreground.
    void applicationWillResignActive() {}
    void applicationDidEnterBackground() {}
    void applicationWillEnterForeground() {}
    void applicationDidBecomeActive() {}
    void applicationWillTerminate() {}

    MainWindow* window() const { return window_.get(); }
    std::shared_ptr<HKCoreBase> coreBase() const { return coreBase_; }
    TrackRecorder& trackRecorder() const { return recorder_; }
    AssetCache& allAssetPathsCache();

private:
    HubParts hubParts_;
    const platform::Services& services_;
    Platform platform_;
    TrackRecorder& recorder_;
    std::string mapsAPIKey_;
    std::unique_ptr<MainWindow> window_;
    std::shared_ptr<HKCoreBase> coreBase_;
    AssetCache allAssetPathsCache_;
    std::optional<LaunchListing> listing_;
    // The main screen's maps draw the track being recorded.
    std::optional<int> recordingShown_;
};
