#pragma once

#include "app/CommandLine.h"
#include "app/HeadingChooser.h"
#include "app/LocationChooser.h"
#include "app/ServiceSettings.h"
#include "core/HubParts.h"
#include "platform/Services.h"
#include "platform/WorkQueue.h"
#include "platform/geodesy/MagneticDeclination.h"
#include "platform/tiles/mbtiles/MapsFolder.h"
#include "platform/tiles/xyz/TileCache.h"
#include "platform/tiles/xyz/TileHosts.h"
#include "weather/WeatherServiceConfig.h"

#include <memory>

// The process's platform services, chosen from the command line and the
// services file: which location source, geocoder and accelerometer back-ends
// run, on which main loop, with which folders; and the parts of every
// service hub, with the weather back-end the settings choose. Owns what the
// services refer to except the loop, which outlives it. The screen is the
// window's to set, before it makes the first view (WindowFit.h).
class AppServices {
public:
    AppServices(const CommandLine& line, const ServiceSettings& settings, platform::RunLoop& loop);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const platform::Services& services() const { return services_; }
    platform::Services& services() { return services_; }
    const WeatherServiceConfig& weather() const { return weather_; }
    const HubParts& hubParts() const { return hubParts_; }
    LocationChooser& locations() { return *locations_; }
    platform::NetworkSwitch& network() { return network_; }

private:
    std::shared_ptr<platform::TileSource> makeTileSource(platform::MapViewKind view, platform::MapLook look);

    platform::WorkQueue work_{4};
    platform::NetworkSwitch network_;
    platform::Services services_;
    WeatherServiceConfig weather_;
    // Every hub of the process warms up its fixes together.
    HubParts hubParts_;
    std::unique_ptr<platform::MagneticDeclination> magneticModel_;
    std::unique_ptr<LocationChooser> locations_;
    std::unique_ptr<HeadingChooser> headings_;
    ServiceSettings tileSettings_;
    std::shared_ptr<platform::TileHosts> tileHosts_ = std::make_shared<platform::TileHosts>();
    std::shared_ptr<platform::TileCache> tileCache_;
    std::shared_ptr<const platform::MapsFolder> mapsFolder_;
};

// The command line's services over the settings file's.
ServiceSettings serviceSettingsFor(const CommandLine& line);
