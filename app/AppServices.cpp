#include "app/AppServices.h"

#include "app/CameraChoice.h"
#include "app/CameraName.h"
#include "app/DataDirectory.h"
#include "app/SwitchedReverseGeocoder.h"
#include "platform/AppDirectories.h"
#include "platform/AudioBackend.h"
#include "platform/CameraBackend.h"
#include "platform/DefaultsStore.h"
#include "platform/FallbackTileSource.h"
#include "platform/HttpBackend.h"
#include "platform/Log.h"
#include "platform/Plugins.h"
#include "platform/album/AlbumFolder.h"
#include "platform/camera/synthetic/SyntheticCameraSource.h"
#include "platform/demo/DemoAccelerometer.h"
#include "platform/geoclue/GeoClueLocationSource.h"
#include "platform/geodesy/GroundDistance.h"
#include "platform/iio/IioAccelerometer.h"
#include "platform/nominatim/NominatimReverseGeocoder.h"
#include "platform/nominatim/NominatimService.h"
#include "platform/places/OfflineReverseGeocoder.h"
#include "platform/tiles/basemap/BasemapTileSource.h"
#include "platform/tiles/mbtiles/MapFile.h"
#include "platform/tiles/mbtiles/MapsFolderTileSource.h"
#include "platform/tiles/mbtiles/MbtilesTileSource.h"
#include "platform/tiles/xyz/XyzTileSource.h"
#include "platform/torch/LedTorch.h"
#include "platform/torch/V4l2FlashDevice.h"
#include "platform/torch/V4l2FlashTorch.h"
#include "weather/NoWeatherBackend.h"
#include "weather/OpenMeteoWeatherBackend.h"
#include "weather/YahooWeatherBackend.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The installed .desktop file's name without ".desktop": GeoClue's agent
// knows the program by it.
constexpr const char* kDesktopId = FIELDCOMPASS_APP_ID;

// Every GeoClue source of the process shares the one client, which opens
// its connection to the system bus only when first started.
platform::LocationSourceFactory geoClueSources(const platform::Services& services)
{
    auto client = std::make_shared<platform::GeoClueClient>(services, kDesktopId);
    return [client] { return std::make_unique<platform::GeoClueLocationSource>(client); };
}

std::unique_ptr<platform::ReverseGeocoder> offlineGeocoder(const platform::Services& services)
{
    return std::make_unique<platform::OfflineReverseGeocoder>(services, services.folders.appData / "places.bin");
}

// The service the settings name while the network is on, else the place list.
platform::ReverseGeocoderFactory reverseGeocoders(const platform::Services& services,
                                                  const platform::NetworkSwitch& network, const std::string& url)
{
    if (url.empty())
        return [&services] { return offlineGeocoder(services); };
    auto service = std::make_shared<platform::NominatimService>(url);
    return [&services, &network, service] {
        return std::make_unique<SwitchedReverseGeocoder>(
            network, std::make_unique<platform::NominatimReverseGeocoder>(services, service),
            offlineGeocoder(services));
    };
}

// The device's own accelerometer when the system has one, else the demo.
platform::AccelerometerFactory accelerometers(platform::RunLoop& loop, const std::optional<std::string>& sysfsRoot)
{
    return [&loop, root = sysfsRoot.value_or("/sys/bus/iio/devices")]() -> std::unique_ptr<platform::Accelerometer> {
        auto device = std::make_unique<platform::IioAccelerometer>(loop, root);
        if (device->isAccelerometerAvailable())
            return device;
        return std::make_unique<platform::DemoAccelerometer>(loop);
    };
}

// A camera that a path names, from its plugin; one that has failed when
// the plugin is missing.
platform::CameraSourceFactory pluginCameras(platform::RunLoop& loop, const std::string& plugin, const std::string& path)
{
    return [&loop, plugin, path](platform::CapturePreset preset, platform::CameraPosition position) {
        if (const auto* backend = platform::loadPlugin<platform::CameraBackend>(plugin))
            return backend->open(loop, path, preset, position);
        return platform::unavailableCamera(loop, preset, position,
                                           "the camera back-end " + plugin + " is not installed");
    };
}

platform::CameraSourceFactory cameraSources(platform::RunLoop& loop, const CameraOption& option)
{
    using platform::CameraPosition;
    using platform::CapturePreset;
    switch (option.kind) {
    case CameraOption::Kind::File:
        return pluginCameras(loop, "camera-videofile", option.path);
    case CameraOption::Kind::Device:
        return pluginCameras(loop, "camera-v4l2", option.path);
    case CameraOption::Kind::Libcamera:
        return pluginCameras(loop, "camera-libcamera", option.path);
    case CameraOption::Kind::Auto:
    case CameraOption::Kind::Synthetic:
        break;
    }
    return [&loop](CapturePreset preset, CameraPosition position) {
        return std::make_unique<platform::SyntheticCameraSource>(loop, preset, position);
    };
}

// The flash of the chosen camera when it is a V4L2 device that has one, else
// every LED class flash and torch.
platform::TorchFactory torches(const CameraOption& camera)
{
    return [camera]() -> std::unique_ptr<platform::Torch> {
        if (camera.kind == CameraOption::Kind::Device) {
            auto flash =
                std::make_unique<platform::V4l2FlashTorch>(std::make_unique<platform::V4l2FlashDevice>(camera.path));
            if (flash->hasFlash())
                return flash;
        }
        return std::make_unique<platform::LedTorch>();
    };
}

// The default microphone; none, and said once per try, without a sound server.
std::unique_ptr<platform::AudioSource> openMicrophone()
{
    const auto* pulse = platform::loadPlugin<platform::AudioBackend>("audio-pulse");
    if (!pulse)
        return nullptr;
    std::string error;
    auto source = pulse->open(platform::kApplicationName, error);
    if (!source)
        platform::log(error);
    return source;
}

// The weather service `config` names.
WeatherBackendFactory weatherBackends(const platform::Services& services, const WeatherServiceConfig& config)
{
    return [&services, config]() -> std::unique_ptr<WeatherBackend> {
        switch (config.backend) {
        case WeatherServiceConfig::Backend::Yahoo:
            return std::make_unique<YahooWeatherBackend>(services, config);
        case WeatherServiceConfig::Backend::OpenMeteo:
            return std::make_unique<OpenMeteoWeatherBackend>(services, config);
        case WeatherServiceConfig::Backend::None:
            break;
        }
        return std::make_unique<NoWeatherBackend>(services);
    };
}

platform::HttpResponse withoutClient(const platform::HttpRequest&)
{
    platform::HttpResponse response;
    response.errorKind = platform::HttpErrorKind::Other;
    response.error = "the HTTP client is not installed";
    return response;
}

platform::HttpResponse fetchLoadingClient(const platform::HttpRequest& request)
{
    const auto* curl = platform::loadPlugin<platform::HttpBackend>("http-curl");
    return curl ? curl->get(request) : withoutClient(request);
}

bool namesNetworkService(const ServiceSettings& settings)
{
    const WeatherServiceConfig weather = weatherServiceConfig(settings);
    return (weather.backend != WeatherServiceConfig::Backend::None && !weather.endpointBase.empty()) ||
           !settings.geocoderUrl.empty() ||
           std::any_of(settings.tiles.begin(), settings.tiles.end(),
                       [](const auto& named) { return named.second.kind == "xyz"; });
}

// libcurl only for the network services the settings name, loaded here on
// the main thread before any worker sends (platform/http/CurlGlobal.h);
// with none named or the network off, on the first request, should one come.
platform::HttpFetch httpClient(const ServiceSettings& settings, bool online)
{
    if (!online || !namesNetworkService(settings))
        return fetchLoadingClient;
    const auto* curl = platform::loadPlugin<platform::HttpBackend>("http-curl");
    return curl ? platform::HttpFetch(curl->get) : platform::HttpFetch(withoutClient);
}

std::filesystem::path homeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::filesystem::path(home) : std::filesystem::path("/");
}

std::filesystem::path dataDirectory(const CommandLine& line)
{
    const auto candidates = dataDirectoryCandidates(line.dataDirectory);
    if (auto found = findDataDirectory(candidates))
        return *found;
    platform::log("data files not found; tried " + std::to_string(candidates.size()) + " folders, first " +
                  (candidates.empty() ? std::string() : candidates.front().string()));
    return {};
}

// The services file's name of a view's type.
std::string tileSettingsKey(platform::MapViewKind view, platform::MapLook look)
{
    using platform::MapLook;
    if (view == platform::MapViewKind::Platform)
        return look == MapLook::Satellite ? "platform.satellite"
               : look == MapLook::Hybrid  ? "platform.hybrid"
                                          : "platform.standard";
    switch (look) {
    case MapLook::Satellite:
        return "google.satellite";
    case MapLook::Hybrid:
        return "google.hybrid";
    case MapLook::Terrain:
        return "google.terrain";
    case MapLook::Standard:
        break;
    }
    return "google.normal";
}

// A map file the services file names. Raster MBTiles as ever, read at the
// first tile (which says what is wrong with a file that is none); vector
// MBTiles and PMTiles opened now: null, with a line in the log, where they
// cannot be shown in the look.
std::shared_ptr<platform::TileSource> namedFileTiles(const platform::Services& services,
                                                     const TileSourceSettings& chosen, platform::MapLook look,
                                                     const platform::MapDrawing& drawing)
{
    const std::filesystem::path path = chosen.file;
    std::string why;
    if (path.extension() != ".pmtiles") {
        const auto info = platform::readMbtilesInfo(path, why);
        if (!info || !info->schema)
            return std::make_shared<platform::MbtilesTileSource>(services, path, chosen.attribution);
    }
    const auto file = platform::openMapFile(services, path, drawing, why);
    auto tiles = file ? file->tiles(look) : nullptr;
    if (!tiles)
        platform::log("tiles: " + path.string() + " " + (file ? "has no tiles of this map type" : why) +
                      "; the offline map stands in");
    return tiles;
}

}  // namespace

// The user's map files where they cover the view, over the source the
// services file names for the view's type with the offline map standing in
// for what it lacks, or over the offline map of the look.
std::shared_ptr<platform::TileSource> AppServices::makeTileSource(platform::MapViewKind view, platform::MapLook look)
{
    // At the screen's pixels, within the scales screens have (1 to 3): --scale
    // takes any positive number, and the map refuses tiles over 1024 pixels a side.
    const int pixels = static_cast<int>(256 * std::clamp(services_.screen.scale, 1.0, 3.0));
    const platform::MapDrawing drawing{services_.folders.appData / "basemap.bin", pixels};
    auto basemap = std::make_shared<platform::BasemapTileSource>(services_, drawing.basemap, look, pixels);
    // Found when the first map is made: a run without a map leaves the folder alone.
    if (!mapsFolder_)
        mapsFolder_ = std::make_shared<platform::MapsFolder>(services_, services_.folders.maps, drawing);
    const auto overMaps = [this,
                           look](std::shared_ptr<platform::TileSource> next) -> std::shared_ptr<platform::TileSource> {
        if (mapsFolder_->files().empty())
            return next;
        return std::make_shared<platform::MapsFolderTileSource>(mapsFolder_, std::move(next), look);
    };
    const std::string key = tileSettingsKey(view, look);
    const auto named = tileSettings_.tiles.find(key);
    if (named == tileSettings_.tiles.end() || named->second.kind == "basemap")
        return overMaps(basemap);
    const TileSourceSettings& chosen = named->second;
    std::shared_ptr<platform::TileSource> first;
    if (chosen.kind == "xyz") {
        if (!tileCache_)
            tileCache_ = std::make_shared<platform::TileCache>(services_.folders.cache / platform::kApplicationName /
                                                                   "tiles.sqlite",
                                                               tileSettings_.tileCacheBytes, tileSettings_.tileExpiry);
        first = std::make_shared<platform::XyzTileSource>(
            services_, platform::XyzServer{chosen.url, chosen.attribution, chosen.maxZoom, chosen.key}, tileHosts_,
            tileCache_);
    } else if (chosen.kind == "mbtiles") {
        first = namedFileTiles(services_, chosen, look, drawing);
        if (!first)
            return overMaps(basemap);
    } else {
        platform::log("tiles: " + key + " names the unknown kind \"" + chosen.kind.substr(0, 40) +
                      "\"; the offline map stands in");
        return overMaps(basemap);
    }
    return overMaps(std::make_shared<platform::FallbackTileSource>(first, basemap));
}

AppServices::AppServices(const CommandLine& line, const ServiceSettings& settings, platform::RunLoop& loop)
    : weather_(weatherServiceConfig(settings)),
      hubParts_{services_, weatherBackends(services_, weather_)},
      tileSettings_(settings)
{
    services_.mainLoop = &loop;
    services_.workQueue = &work_;
    services_.folders = platform::xdgFolders();
    services_.folders.appData = dataDirectory(line);
    // Found by asking a program: at the first capture, not while the window waits.
    services_.folders.album = platform::LazyPath(
        [home = homeFolder()] { return platform::AlbumFolder::find(platform::kApplicationName, home); });
    const auto modelFile = services_.folders.appData / "magnetic" / "WMM2025.COF";
    magneticModel_ = std::make_unique<platform::MagneticDeclination>(modelFile);
    if (!magneticModel_->isLoaded())
        platform::log("magnetic model missing: " + modelFile.string());
    locations_ =
        std::make_unique<LocationChooser>(services_, *magneticModel_, line.location, geoClueSources(services_));
    headings_ = std::make_unique<HeadingChooser>(services_, *magneticModel_, line,
                                                 platform::DefaultsStore::standardUserDefaults);
    services_.compass = &headings_->status();
    services_.locationSources = [this] { return headings_->withHeadings(locations_->makeSource()); };
    services_.locationStatus = [this] { return locations_->status(); };
    services_.reverseGeocoders = reverseGeocoders(services_, network_, settings.geocoderUrl);
    services_.accelerometers = accelerometers(loop, line.sysfsRoot);
    network_.setEnabled(settings.networkEnabled && !line.offline);
    services_.network = &network_;
    services_.http = platform::switchedFetch(network_, httpClient(settings, network_.isEnabled()));
    const CameraOption camera = chosenCamera(line.camera, systemCameraProbes());
    services_.cameraSources = cameraSources(loop, camera);
    services_.cameraStandIn = camera.kind != CameraOption::Kind::Device && camera.kind != CameraOption::Kind::Libcamera;
    services_.cameraName = cameraName(camera);
    services_.torches = torches(camera);
    services_.audioSources = openMicrophone;
    services_.mapLinkHost = settings.mapLinkHost;
    services_.geodesic = platform::groundDistance;
    services_.geodesicLeg = platform::groundLeg;
    services_.tileSources = [this](platform::MapViewKind view, platform::MapLook look) {
        return makeTileSource(view, look);
    };
}

// A request still running ends before the loop and the services it posts to.
AppServices::~AppServices() { work_.shutdown(); }

ServiceSettings serviceSettingsFor(const CommandLine& line)
{
    ServiceSettings settings = loadServiceSettings(serviceSettingsFile(platform::xdgFolders().config));
    settings.weatherEndpoint = line.weatherEndpoint.value_or(settings.weatherEndpoint);
    settings.weatherEnvironmentHost = line.weatherEnvironmentHost.value_or(settings.weatherEnvironmentHost);
    settings.geocoderUrl = line.geocoderUrl.value_or(settings.geocoderUrl);
    return settings;
}
