#include "app/CommandLine.h"
#include "app/Readout.h"
#include "app/ServiceSettings.h"
#include "app/WindowedApp.h"
#include "platform/DemoLocationSource.h"
#include "platform/GpsdLocationSource.h"
#include "platform/LocationSource.h"

#include <cstdio>
#include <memory>

namespace {

void installLocationSource(const LocationOption& location)
{
    if (location.kind == LocationOption::Kind::Gpsd) {
        platform::setLocationSourceFactory([location] {
            return std::make_unique<platform::GpsdLocationSource>(location.host, location.port);
        });
    } else {
        platform::setLocationSourceFactory([] { return std::make_unique<platform::DemoLocationSource>(); });
    }
}

void installServices(const CommandLine& line)
{
    ServiceSettings settings = loadServiceSettings(serviceSettingsFile());
    settings.weatherEndpoint = line.weatherEndpoint.value_or(settings.weatherEndpoint);
    settings.weatherEnvironmentHost = line.weatherEnvironmentHost.value_or(settings.weatherEnvironmentHost);
    settings.geocoderUrl = line.geocoderUrl.value_or(settings.geocoderUrl);
    applyServiceSettings(settings);
}

}  // namespace

int main(int argc, char** argv)
{
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.error) {
        std::fprintf(stderr, "fieldcompass: %s\n%s", line.error->c_str(), kUsage);
        return 2;
    }
    if (line.mode == CommandLine::Mode::Help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    installLocationSource(line.location);
    if (line.mode == CommandLine::Mode::Readout)
        return runReadout();
    installServices(line);
    platform::setMainScreen(line.screen);
    WindowedAppOptions options;
    options.screenshotFile = line.screenshotFile;
    options.afterSeconds = line.screenshotAfterSeconds;
    // Qt sees no arguments of ours.
    int qtArgc = 1;
    return runWindowedApp(qtArgc, argv, options);
}
