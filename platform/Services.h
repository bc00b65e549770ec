#pragma once

#include "platform/Accelerometer.h"
#include "platform/AudioSource.h"
#include "platform/CameraSource.h"
#include "platform/CompassStatus.h"
#include "platform/GroundLeg.h"
#include "platform/Http.h"
#include "platform/LazyPath.h"
#include "platform/LocationAuthorization.h"
#include "platform/LocationSource.h"
#include "platform/LocationStatus.h"
#include "platform/NetworkSwitch.h"
#include "platform/ReverseGeocoder.h"
#include "platform/RunLoop.h"
#include "platform/Screen.h"
#include "platform/TileSource.h"
#include "platform/Torch.h"
#include "platform/WorkQueue.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

// The application's folders, after the XDG base-directory rules.
struct AppFolders {
    std::filesystem::path config;     // the user's settings root ($XDG_CONFIG_HOME)
    std::filesystem::path data;       // the user's data root ($XDG_DATA_HOME)
    std::filesystem::path documents;  // the application's own folder under data
    std::filesystem::path maps;       // the user's own map files, under documents
    std::filesystem::path cache;      // the user's cache root ($XDG_CACHE_HOME)
    std::filesystem::path appData;    // the shipped data files (magnetic model, places)
    LazyPath album;                   // the system's photo album (in the user's Pictures)
};

// A collaborator that nobody set up: a fault of the program's assembly, not
// of the world, so it stops the caller in every build.
class MissingService : public std::logic_error {
public:
    explicit MissingService(const std::string& what) : std::logic_error("platform services: no " + what + " set up") {}
};

// Everything the system asks of the platform, built once by the application
// (or a test, with fakes) and handed by reference to the objects that use
// it; it outlives all of them. Filled in by its builder and read-only after;
// the accessors throw MissingService for a part left empty.
struct Services {
    RunLoop* mainLoop = nullptr;
    WorkQueue* workQueue = nullptr;

    // The device: its clock (empty: the system's), screen, locale (ICU
    // form, "en_US") and time zone (Olson, "Europe/Zurich"; empty: the
    // system's, which ICU reads from LANG and TZ).
    std::function<std::chrono::system_clock::time_point()> wallClock;
    Screen screen;
    std::string localeId;
    std::string timeZoneId;
    AppFolders folders;

    // Each call makes a new, unstarted instance.
    LocationSourceFactory locationSources;
    // Which source the instances follow now; read on the main loop.
    std::function<LocationStatus()> locationStatus;
    ReverseGeocoderFactory reverseGeocoders;
    AccelerometerFactory accelerometers;
    CameraSourceFactory cameraSources;
    // The camera's pictures are not a live scene (the built-in night scene
    // or a movie file) and must say so.
    bool cameraStandIn = false;
    // What the camera's pictures come from, for the user to read: the
    // device node, "movie FILE" or "night scene"; empty: not said.
    std::string cameraName;
    TorchFactory torches;
    // Makes none when no audio can be captured.
    AudioSourceFactory audioSources;

    HttpFetch http;
    // Whether requests may leave the machine; none: they always may (tests
    // that serve on loopback). `http` itself refuses while it is off.
    NetworkSwitch* network = nullptr;

    // The map tiles of each map view and look.
    TileSourceFactory tileSources;
    // The distance in metres between two coordinates (degrees), as the
    // platform's location distances measure it; NaN where one is not a
    // valid latitude and longitude.
    std::function<double(double latitude1, double longitude1, double latitude2, double longitude2)> geodesic;
    // The geodesic from the first coordinate to the second: its length and
    // initial bearing (GroundLeg); NaN parts where one is not valid.
    std::function<GroundLeg(double latitude1, double longitude1, double latitude2, double longitude2)> geodesicLeg;

    // The compass's calibration and interference state, for the screens.
    CompassStatus* compass = nullptr;

    // Linux asks no per-application permission.
    AuthorizationStatus authorization = AuthorizationStatus::AuthorizedWhenInUse;
    // Opens the application's page of the system settings.
    std::function<void()> openApplicationSettings;
    // The host of the web map whose "/maps?q=LAT,LNG" links are shared;
    // empty: none.
    std::string mapLinkHost;

    RunLoop& loop() const { return *require(mainLoop, "main run loop"); }
    WorkQueue& work() const { return *require(workQueue, "work queue"); }
    std::chrono::system_clock::time_point now() const
    {
        return wallClock ? wallClock() : std::chrono::system_clock::now();
    }
    std::unique_ptr<LocationSource> makeLocationSource() const
    {
        return require(locationSources, "location source factory")();
    }
    LocationStatus locationSourceStatus() const { return require(locationStatus, "location status")(); }
    std::unique_ptr<ReverseGeocoder> makeReverseGeocoder() const
    {
        return require(reverseGeocoders, "reverse geocoder factory")();
    }
    std::unique_ptr<Accelerometer> makeAccelerometer() const
    {
        return require(accelerometers, "accelerometer factory")();
    }
    std::unique_ptr<CameraSource> makeCameraSource(CapturePreset preset, CameraPosition position) const
    {
        return require(cameraSources, "camera source factory")(preset, position);
    }
    std::unique_ptr<Torch> makeTorch() const { return require(torches, "torch factory")(); }
    std::unique_ptr<AudioSource> makeAudioSource() const { return require(audioSources, "audio source factory")(); }
    std::shared_ptr<TileSource> makeTileSource(MapViewKind view, MapLook look) const
    {
        return require(tileSources, "tile source factory")(view, look);
    }
    double groundDistance(double latitude1, double longitude1, double latitude2, double longitude2) const
    {
        return require(geodesic, "ground distance")(latitude1, longitude1, latitude2, longitude2);
    }
    GroundLeg groundLeg(double latitude1, double longitude1, double latitude2, double longitude2) const
    {
        return require(geodesicLeg, "ground leg")(latitude1, longitude1, latitude2, longitude2);
    }
    const CompassStatus& compassStatus() const { return *require(compass, "compass status"); }
    HttpResponse fetch(const HttpRequest& request) const { return require(http, "HTTP client")(request); }
    bool networkEnabled() const { return network == nullptr || network->isEnabled(); }

private:
    template <class T>
    static const T& require(const T& part, const char* name)
    {
        if (!part)
            throw MissingService(name);
        return part;
    }
};

}  // namespace platform
