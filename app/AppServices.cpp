#include "app/AppServices.h"

#include "platform/AppDirectories.h"
#include "platform/DemoAccelerometer.h"
#include "platform/DemoLocationSource.h"
#include "platform/GpsdLocationSource.h"
#include "platform/http/HttpClient.h"
#include "platform/IioAccelerometer.h"
#include "platform/nominatim/NominatimReverseGeocoder.h"
#include "platform/nominatim/NominatimService.h"
#include "platform/OfflineReverseGeocoder.h"

#include <memory>

namespace {

platform::LocationSourceFactory locationSources(const LocationOption& location)
{
    if (location.kind == LocationOption::Kind::Gpsd)
        return [location] { return std::make_unique<platform::GpsdLocationSource>(location.host, location.port); };
    return [] { return std::make_unique<platform::DemoLocationSource>(); };
}

platform::ReverseGeocoderFactory reverseGeocoders(const platform::Services& services, const std::string& url)
{
    if (url.empty())
        return [] { return std::make_unique<platform::OfflineReverseGeocoder>(); };
    auto service = std::make_shared<platform::NominatimService>(url);
    return [&services, service] { return std::make_unique<platform::NominatimReverseGeocoder>(services, service); };
}

// The device's own accelerometer when the system has one, else the demo.
std::unique_ptr<platform::Accelerometer> accelerometer()
{
    auto device = std::make_unique<platform::IioAccelerometer>();
    if (device->isAccelerometerAvailable())
        return device;
    return std::make_unique<platform::DemoAccelerometer>();
}

WeatherServiceConfig weatherConfig(const ServiceSettings& settings)
{
    WeatherServiceConfig weather;
    weather.endpointBase = settings.weatherEndpoint;
    weather.tableEnvironmentHost = settings.weatherEnvironmentHost;
    weather.consumerKey = settings.weatherConsumerKey;
    return weather;
}

}  // namespace

AppServices::AppServices(const CommandLine& line, const ServiceSettings& settings, platform::RunLoop& loop)
    : weather_(weatherConfig(settings))
{
    services_.mainLoop = &loop;
    services_.workQueue = &work_;
    services_.screen = line.screen;
    services_.folders = platform::xdgFolders();
    services_.locationSources = locationSources(line.location);
    services_.reverseGeocoders = reverseGeocoders(services_, settings.geocoderUrl);
    services_.accelerometers = accelerometer;
    services_.http = platform::HttpClient::get;
}

// A request still running ends before the loop and the services it posts to.
AppServices::~AppServices() { work_.shutdown(); }

ServiceSettings serviceSettingsFor(const CommandLine& line)
{
    ServiceSettings settings = loadServiceSettings(serviceSettingsFile());
    settings.weatherEndpoint = line.weatherEndpoint.value_or(settings.weatherEndpoint);
    settings.weatherEnvironmentHost = line.weatherEnvironmentHost.value_or(settings.weatherEnvironmentHost);
    settings.geocoderUrl = line.geocoderUrl.value_or(settings.geocoderUrl);
    return settings;
}
