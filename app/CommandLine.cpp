#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

const char* const kUsage =
    "usage: fieldcompass [--readout] [--offline] [--location auto|demo|gpsd://HOST:PORT|auto://HOST:PORT]\n"
    "                    [--screen WxH] [--scale S] [--screenshot FILE [--after SECONDS]]\n"
    "                    [--heading iio|sensorproxy|gpsd|demo] [--sysfs-root DIR]\n"
    "                    [--weather URL] [--weather-env HOST] [--geocoder URL] [--data-dir DIR]\n"
    "                    [--camera auto|synthetic|file:PATH|/dev/videoN]\n"
    "                    [--tab compass|map|weather] [--map platform|google] [--map-type N]\n"
    "                    [--screen-name main|camera] [--nv-mode 0|1|2]\n"
    "                    [--photo FILE [--hold portrait|landscape-left|landscape-right]]\n"
    "  (default)    the windowed app\n"
    "  --screen     the screen in points (default 375x667)\n"
    "  --scale      pixels per point (default 2)\n"
    "  --screenshot run offscreen, write a PNG of the window after --after seconds (default 3), exit\n"
    "  --tab        the tab shown first (default compass)\n"
    "  --readout    print every location and compass reading as one line until interrupted\n"
    "  --location   where readings come from: auto (default) is the gpsd daemon at localhost:2947\n"
    "               (or auto://HOST:PORT) when it answers, else the built-in demo walk, marked\n"
    "               DEMO and without headings; demo and gpsd://HOST:PORT force one (gpsd:// alone\n"
    "               means localhost:2947)\n"
    "  --heading    where headings come from, whatever --location says: the IIO magnetometer,\n"
    "               iio-sensor-proxy, the gpsd daemon of --location, or the demo walk, marked\n"
    "               DEMO (default: the magnetometer where there is one, else the gpsd daemon's\n"
    "               compass, or the walk's with --location demo; none otherwise)\n"
    "  --sysfs-root where the IIO sensors are (default /sys/bus/iio/devices)\n"
    "  --camera     the camera: auto (default) is the first V4L2 camera, else synthetic, a built-in\n"
    "               night scene; file:PATH plays a movie over and over, /dev/videoN is a V4L2 camera\n"
    "  --weather    the weather service, http://HOST or https://HOST (default: Open-Meteo's)\n"
    "  --weather-env the host of the query service's table environment, which chooses that service\n"
    "  --geocoder   a Nominatim-compatible reverse geocoder (default: the offline place list)\n"
    "  --offline    send nothing over the network: offline map, places and no weather (the main\n"
    "               screen's NET switch turns the network on again)\n"
    "  --tab        the tab shown after the launch (default compass)\n"
    "  --screen-name the screen shown after the launch: main (default), or camera as its button opens it\n"
    "  --nv-mode    the camera screen's night-vision mode, its panel open: 0 Norm, 1 High, 2 Max\n"
    "  --photo      run offscreen on the camera screen, take a photo after --after seconds with\n"
    "               no description, copy the stored stamped JPEG to FILE, exit\n"
    "  --hold       how the device is held for --photo (default portrait)\n"
    "  --map        the map in front, kept as the choice of its button would be\n"
    "  --map-type   the type of the map in front: platform 0 standard, 1 satellite, 2 hybrid;\n"
    "               google 1 normal, 2 satellite, 3 terrain, 4 hybrid\n"
    "  --data-dir   where the shipped data files are (default: $FIELDCOMPASS_DATA_DIR, the build\n"
    "               tree, then share/fieldcompass under the install prefix and $XDG_DATA_DIRS)\n"
    "  Services and the weather consumer key are also read from\n"
    "  $XDG_CONFIG_HOME/fieldcompass/services.json (which must be private to its owner).\n";

namespace {

// A positive finite number, all of the text.
std::optional<double> positiveNumber(const std::string& text)
{
    double value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// "WxH" in points.
bool parseScreen(const std::string& text, platform::Screen& screen)
{
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        return false;
    const auto width = positiveNumber(text.substr(0, cross));
    const auto height = positiveNumber(text.substr(cross + 1));
    if (!width || !height)
        return false;
    screen.widthPoints = *width;
    screen.heightPoints = *height;
    return true;
}

bool isPort(const std::string& text)
{
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc() && end == text.data() + text.size() && value >= 1 && value <= 65535;
}

}  // namespace

std::optional<LocationOption> parseLocationOption(const std::string& text)
{
    LocationOption option;
    if (text == "demo" || text == "auto") {
        option.kind = text == "demo" ? LocationOption::Kind::Demo : LocationOption::Kind::Auto;
        return option;
    }
    std::string scheme = "gpsd://";
    option.kind = LocationOption::Kind::Gpsd;
    if (text.rfind("auto://", 0) == 0) {
        scheme = "auto://";
        option.kind = LocationOption::Kind::Auto;
    }
    if (text.rfind(scheme, 0) != 0)
        return std::nullopt;
    std::string rest = text.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    std::string host = rest;
    if (rest.starts_with("[")) {
        const size_t close = rest.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest[0] != ':')
            return std::nullopt;
        if (!rest.empty())
            option.port = rest.substr(1);
    } else if (const size_t colon = rest.rfind(':'); colon != std::string::npos) {
        host = rest.substr(0, colon);
        option.port = rest.substr(colon + 1);
    }
    if (!host.empty())
        option.host = host;
    if (!isPort(option.port) || host.find_first_of("/[]@ ") != std::string::npos)
        return std::nullopt;
    return option;
}

std::optional<CameraOption> parseCameraOption(const std::string& text)
{
    CameraOption option;
    if (text == "auto")
        return option;
    option.kind = CameraOption::Kind::Synthetic;
    if (text == "synthetic")
        return option;
    if (text.starts_with("file:") && text.size() > 5) {
        option.kind = CameraOption::Kind::File;
        option.path = text.substr(5);
        return option;
    }
    const std::string node = "/dev/video";
    if (text.starts_with(node) && text.size() > node.size() && text.size() <= node.size() + 3
        && text.find_first_not_of("0123456789", node.size()) == std::string::npos) {
        option.kind = CameraOption::Kind::Device;
        option.path = text;
        return option;
    }
    return std::nullopt;
}

namespace {

bool takesValue(const std::string& option)
{
    for (const char* known : {"--location", "--heading", "--sysfs-root", "--camera", "--weather", "--weather-env", "--geocoder", "--data-dir", "--screen", "--scale",
                              "--screenshot", "--after", "--tab", "--map", "--map-type", "--screen-name", "--nv-mode",
                              "--photo", "--hold"}) {
        if (option == known)
            return true;
    }
    return false;
}

void applyOption(const std::string& option, const std::string& value, CommandLine& line)
{
    if (option == "--location") {
        if (auto location = parseLocationOption(value))
            line.location = *location;
        else
            line.error = "--location: not auto, demo, gpsd://HOST:PORT or auto://HOST:PORT: " + value;
    } else if (option == "--heading") {
        const struct {
            const char* name;
            HeadingOption kind;
        } kinds[] = {{"iio", HeadingOption::Iio},
                     {"sensorproxy", HeadingOption::SensorProxy},
                     {"gpsd", HeadingOption::Gpsd},
                     {"demo", HeadingOption::Demo}};
        line.error = "--heading: not iio, sensorproxy, gpsd or demo: " + value;
        for (const auto& kind : kinds) {
            if (value == kind.name) {
                line.heading = kind.kind;
                line.error.reset();
            }
        }
    } else if (option == "--sysfs-root") {
        line.sysfsRoot = value;
    } else if (option == "--camera") {
        if (auto camera = parseCameraOption(value))
            line.camera = *camera;
        else
            line.error = "--camera: not auto, synthetic, file:PATH or /dev/videoN: " + value;
    } else if (option == "--weather") {
        line.weatherEndpoint = value;
    } else if (option == "--weather-env") {
        line.weatherEnvironmentHost = value;
    } else if (option == "--geocoder") {
        line.geocoderUrl = value;
    } else if (option == "--data-dir") {
        line.dataDirectory = value;
    } else if (option == "--screen") {
        if (!parseScreen(value, line.screen))
            line.error = "--screen: not WIDTHxHEIGHT in points: " + value;
    } else if (option == "--scale") {
        if (auto scale = positiveNumber(value))
            line.screen.scale = *scale;
        else
            line.error = "--scale: not a positive number: " + value;
    } else if (option == "--tab") {
        if (value == "compass" || value == "map" || value == "weather")
            line.tab = value == "compass" ? CommandLine::Tab::Compass
                       : value == "map"   ? CommandLine::Tab::Map
                                          : CommandLine::Tab::Weather;
        else
            line.error = "--tab: not compass, map or weather: " + value;
    } else if (option == "--screen-name") {
        if (value == "main" || value == "camera")
            line.screenName = value == "camera" ? CommandLine::ScreenName::Camera : CommandLine::ScreenName::Main;
        else
            line.error = "--screen-name: not main or camera: " + value;
    } else if (option == "--nv-mode") {
        if (value.size() == 1 && value[0] >= '0' && value[0] <= '2')
            line.nvMode = value[0] - '0';
        else
            line.error = "--nv-mode: not 0, 1 or 2: " + value;
    } else if (option == "--photo") {
        line.photoFile = value;
    } else if (option == "--hold") {
        const std::pair<const char*, int32_t> holds[] = {
            {"portrait", 1}, {"landscape-left", 3}, {"landscape-right", 4}};
        line.error = "--hold: not portrait, landscape-left or landscape-right: " + value;
        for (const auto& [name, orientation] : holds) {
            if (value == name) {
                line.holdOrientation = orientation;
                line.error.reset();
            }
        }
    } else if (option == "--map") {
        if (value == "platform" || value == "google")
            line.mapProvider = value == "google" ? CommandLine::MapProvider::Google : CommandLine::MapProvider::Platform;
        else
            line.error = "--map: not platform or google: " + value;
    } else if (option == "--map-type") {
        if (value.size() == 1 && value[0] >= '0' && value[0] <= '4')
            line.mapType = value[0] - '0';
        else
            line.error = "--map-type: not a type from 0 to 4: " + value;
    } else if (option == "--screenshot") {
        line.screenshotFile = value;
    } else if (option == "--after") {
        if (value == "0" || positiveNumber(value))
            line.screenshotAfterSeconds = positiveNumber(value).value_or(0);
        else
            line.error = "--after: not a number of seconds: " + value;
    }
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    for (size_t i = 0; i < arguments.size() && !line.error; ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--readout")
            line.mode = CommandLine::Mode::Readout;
        else if (argument == "--offline")
            line.offline = true;
        else if (argument == "--help" || argument == "-h")
            line.mode = CommandLine::Mode::Help;
        else if (!takesValue(argument))
            line.error = "unknown argument: " + argument;
        else if (i + 1 == arguments.size())
            line.error = argument + " needs a value";
        else
            applyOption(argument, arguments[++i], line);
    }
    if (!line.error && line.mode == CommandLine::Mode::Readout && (line.screenshotFile || line.photoFile))
        line.error = "--screenshot and --photo are for the windowed app, not --readout";
    if (!line.error && line.screenshotFile && line.photoFile)
        line.error = "--screenshot and --photo: one at a time";
    if (!line.error && line.holdOrientation && !line.photoFile)
        line.error = "--hold is for --photo";
    if (!line.error && line.nvMode && line.screenName != CommandLine::ScreenName::Camera && !line.photoFile)
        line.error = "--nv-mode is for the camera screen: --screen-name camera or --photo";
    return line;
}
