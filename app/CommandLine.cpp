/*
 * Turns the argument list into a CommandLine and writes the usage text, both from the one table
 * kOptions. parseCommandLine looks an argument up with findOption, takes the next argument as its
 * value when the row asks for one, and calls the row's apply function, which stores a result or
 * sets line.error. The loop stops at the first error; without one, conflict checks the options
 * against each other. Errors are handed back as text in line.error, not printed. A new option
 * needs a row and an apply function, and its help then appears by itself.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// A positive finite number, all of the text.
std::optional<double> positiveNumber(const std::string& text)
{
    double value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no leading spaces and stops at the first character it cannot use, so "2x"
    // fails on the end test. It does read "inf" and "nan", which isfinite turns away.
    if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// "WxH" in points.
std::optional<ScreenRequest::Points> parseScreen(const std::string& text)
{
    // Split at the first x: 375x667 gives 375 and 667, while 1x2x3 fails because "2x3" is no
    // number.
    const size_t cross = text.find('x');
    if (cross == std::string::npos)
        return std::nullopt;
    const auto width = positiveNumber(text.substr(0, cross));
    const auto height = positiveNumber(text.substr(cross + 1));
    if (!width || !height)
        return std::nullopt;
    return ScreenRequest::Points{*width, *height};
}

// The whole text as a number from 1 to 65535. An empty text, a service name such as "http" and a
// number too big for an int fail.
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
    if (text == "demo" || text == "auto" || text == "geoclue") {
        option.kind = text == "demo"      ? LocationOption::Kind::Demo
                      : text == "geoclue" ? LocationOption::Kind::GeoClue
                                          : LocationOption::Kind::Auto;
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
    // An IPv6 address has colons of its own, so it stands in brackets: [::1]:2947 gives the host
    // ::1 and leaves ":2947", from which the port is cut.
    if (rest.starts_with("[")) {
        const size_t close = rest.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        // After the bracket comes a port or nothing; [::1]2947 is refused.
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
    // The port is tested even when it is the default. "host:" fails here, its port being empty.
    // The characters refused in the host would mean a path, a user name or a stray bracket.
    if (!isPort(option.port) || host.find_first_of("/[]@ ") != std::string::npos)
        return std::nullopt;
    return option;
}

// Checks only the form of the text and opens nothing, so file:PATH passes with whatever path
// follows.
std::optional<CameraOption> parseCameraOption(const std::string& text)
{
    CameraOption option;
    if (text == "auto")
        return option;
    option.kind = CameraOption::Kind::Synthetic;
    if (text == "synthetic")
        return option;
    // 10 is the length of "libcamera:", so that prefix with no id behind it is refused, while
    // plain libcamera, 9 characters, passes and gets an empty path.
    if (text == "libcamera" || (text.starts_with("libcamera:") && text.size() > 10)) {
        option.kind = CameraOption::Kind::Libcamera;
        option.path = text.size() > 10 ? text.substr(10) : "";
        return option;
    }
    if (text.starts_with("file:") && text.size() > 5) {
        option.kind = CameraOption::Kind::File;
        option.path = text.substr(5);
        return option;
    }
    const std::string node = "/dev/video";
    // One to three digits, so /dev/video0 to /dev/video999; /dev/video1000 and /dev/video0a are
    // refused.
    if (text.starts_with(node) && text.size() > node.size() && text.size() <= node.size() + 3 &&
        text.find_first_not_of("0123456789", node.size()) == std::string::npos) {
        option.kind = CameraOption::Kind::Device;
        option.path = text;
        return option;
    }
    return std::nullopt;
}

namespace {

// The value of `text` among `choices`, all of it and in its case.
template <typename T>
std::optional<T> choice(const std::string& text, std::initializer_list<std::pair<const char*, T>> choices)
{
    // Compares the characters, as text is a std::string. Callers name T themselves, because it
    // cannot be deduced from nested braces.
    for (const auto& [name, value] : choices) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

// The apply functions share one signature so that kOptions can hold them; a flag is passed "" and
// ignores it. This and --help write the same field, so the later of the two wins.
void applyReadout(const std::string&, CommandLine& line) { line.mode = CommandLine::Mode::Readout; }

void applyHelp(const std::string&, CommandLine& line) { line.mode = CommandLine::Mode::Help; }

// AppServices starts with the network off when this is set, whatever the settings file says.
void applyOffline(const std::string&, CommandLine& line) { line.offline = true; }

void applyLocation(const std::string& value, CommandLine& line)
{
    // On failure line.location keeps what it had; only line.error tells that the value was
    // refused.
    if (auto location = parseLocationOption(value))
        line.location = *location;
    else
        line.error = "--location: not auto, demo, geoclue, gpsd://HOST:PORT or auto://HOST:PORT: " + value;
}

void applyHeading(const std::string& value, CommandLine& line)
{
    if (auto heading = choice<HeadingOption>(value, {{"iio", HeadingOption::Iio},
                                                     {"sensorproxy", HeadingOption::SensorProxy},
                                                     {"gpsd", HeadingOption::Gpsd},
                                                     {"demo", HeadingOption::Demo}}))
        line.heading = *heading;
    else
        line.error = "--heading: not iio, sensorproxy, gpsd or demo: " + value;
}

void applySysfsRoot(const std::string& value, CommandLine& line) { line.sysfsRoot = value; }

void applyCamera(const std::string& value, CommandLine& line)
{
    // Auto is stored as Auto; chosenCamera settles later which camera that is.
    if (auto camera = parseCameraOption(value))
        line.camera = *camera;
    else
        line.error = "--camera: not auto, synthetic, file:PATH, libcamera[:ID] or /dev/videoN: " + value;
}

// Kept as given, like the next two; serviceSettingsFor puts them over the settings file's values.
void applyWeather(const std::string& value, CommandLine& line) { line.weatherEndpoint = value; }

void applyWeatherEnvironment(const std::string& value, CommandLine& line) { line.weatherEnvironmentHost = value; }

// An empty URL counts as given too: it replaces the settings file's and so selects the offline
// place list.
void applyGeocoder(const std::string& value, CommandLine& line) { line.geocoderUrl = value; }

void applyDataDirectory(const std::string& value, CommandLine& line) { line.dataDirectory = value; }

void applyScreen(const std::string& value, CommandLine& line)
{
    // Stored before the test: points is itself optional, so a failed parse leaves it empty.
    line.screen.points = parseScreen(value);
    if (!line.screen.points)
        line.error = "--screen: not WIDTHxHEIGHT in points: " + value;
}

void applyScale(const std::string& value, CommandLine& line)
{
    // No upper limit here; makeTileSource brings the scale into its own range for map tiles.
    if (auto scale = positiveNumber(value))
        line.screen.scale = scale;
    else
        line.error = "--scale: not a positive number: " + value;
}

void applyScreenshot(const std::string& value, CommandLine& line) { line.screenshotFile = value; }

void applyAfter(const std::string& value, CommandLine& line)
{
    // positiveNumber refuses zero, so the text "0" is let in by itself and value_or makes it 0
    // seconds.
    if (value == "0" || positiveNumber(value))
        line.screenshotAfterSeconds = positiveNumber(value).value_or(0);
    else
        line.error = "--after: not a number of seconds: " + value;
}

void applyTab(const std::string& value, CommandLine& line)
{
    using Tab = CommandLine::Tab;
    if (auto tab = choice<Tab>(value, {{"compass", Tab::Compass}, {"map", Tab::Map}, {"weather", Tab::Weather}}))
        line.tab = tab;
    else
        line.error = "--tab: not compass, map or weather: " + value;
}

void applyMap(const std::string& value, CommandLine& line)
{
    using Provider = CommandLine::MapProvider;
    if (auto provider = choice<Provider>(value, {{"platform", Provider::Platform}, {"google", Provider::Google}}))
        line.mapProvider = provider;
    else
        line.error = "--map: not platform or google: " + value;
}

void applyMapType(const std::string& value, CommandLine& line)
{
    // A single digit, so the subtraction gives its number: '3' - '0' is 3, and "03" fails on its
    // size. The range spans the numbering of both maps, 0 to 2 and 1 to 4.
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '4')
        line.mapType = value[0] - '0';
    else
        line.error = "--map-type: not a type from 0 to 4: " + value;
}

void applyMapZoom(const std::string& value, CommandLine& line)
{
    // "0" needs its own way in here too. Fractions pass: 2.5 is a zoom level, 20 is the last one
    // and 20.5 is refused.
    const std::optional<double> zoom = value == "0" ? 0.0 : positiveNumber(value);
    if (zoom && *zoom <= 20)
        line.mapZoom = zoom;
    else
        line.error = "--map-zoom: not a zoom level from 0 to 20: " + value;
}

void applyScreenName(const std::string& value, CommandLine& line)
{
    using Name = CommandLine::ScreenName;
    if (auto name = choice<Name>(value, {{"main", Name::Main}, {"camera", Name::Camera}}))
        line.screenName = name;
    else
        line.error = "--screen-name: not main or camera: " + value;
}

void applyNightVisionMode(const std::string& value, CommandLine& line)
{
    // Whether the camera screen was asked for is left to conflict, as --screen-name may come later
    // on the line.
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '2')
        line.nvMode = value[0] - '0';
    else
        line.error = "--nv-mode: not 0, 1 or 2: " + value;
}

void applyPhoto(const std::string& value, CommandLine& line) { line.photoFile = value; }

// As device orientation codes.
void applyHold(const std::string& value, CommandLine& line)
{
    // Stays unset without --hold, which lets conflict tell a portrait asked for from the default.
    if (auto hold = choice<int32_t>(value, {{"portrait", 1}, {"landscape-left", 3}, {"landscape-right", 4}}))
        line.holdOrientation = hold;
    else
        line.error = "--hold: not portrait, landscape-left or landscape-right: " + value;
}

// A row holds the name, the form of the value, the help, the apply function and, where there is
// one, a short name. A null value form marks a flag, for which parseCommandLine takes no further
// argument. The order of the rows is the order of the help. Choices and ranges are written out
// again in the apply functions, so change both together.
const CommandLineOption kOptions[] = {
    {"--readout", nullptr, "print every location and compass reading as one line until interrupted", applyReadout},
    {"--help", nullptr, "print this text and exit", applyHelp, "-h"},
    {"--offline", nullptr,
     "send nothing over the network: offline map, places and no weather (the main screen's NET switch turns "
     "the network on again)",
     applyOffline},
    {"--location", "auto|demo|geoclue|gpsd://HOST:PORT|auto://HOST:PORT",
     "where readings come from: auto (default) is the gpsd daemon at localhost:2947 (or auto://HOST:PORT) "
     "when it answers, else GeoClue, the system's location service, when it allows this program, else the "
     "built-in demo walk, marked DEMO and without headings; demo, geoclue and gpsd://HOST:PORT force one "
     "(gpsd:// alone means localhost:2947)",
     applyLocation},
    {"--heading", "iio|sensorproxy|gpsd|demo",
     "where headings come from, whatever --location says: the IIO magnetometer, iio-sensor-proxy, the gpsd "
     "daemon of --location, or the demo walk, marked DEMO (default: the magnetometer where there is one, "
     "else the gpsd daemon's compass, or the walk's with --location demo; none otherwise)",
     applyHeading},
    {"--sysfs-root", "DIR", "where the IIO sensors are (default /sys/bus/iio/devices)", applySysfsRoot},
    {"--camera", "auto|synthetic|file:PATH|libcamera[:ID]|/dev/videoN",
     "the camera: auto (default) is a camera libcamera finds, else the first V4L2 camera, else synthetic, a "
     "built-in night scene; file:PATH plays a movie over and over, libcamera is libcamera's camera facing the "
     "way asked (libcamera:ID the one of that id), /dev/videoN is a V4L2 camera",
     applyCamera},
    {"--weather", "URL", "the weather service, http://HOST or https://HOST (default: Open-Meteo's)", applyWeather},
    {"--weather-env", "HOST", "the host of the query service's table environment, which chooses that service",
     applyWeatherEnvironment},
    {"--geocoder", "URL", "a Nominatim-compatible reverse geocoder (default: the offline place list)", applyGeocoder},
    {"--data-dir", "DIR",
     "where the shipped data files are (default: $FIELDCOMPASS_DATA_DIR, the build tree, then "
     "share/fieldcompass under the install prefix and $XDG_DATA_DIRS)",
     applyDataDirectory},
    {"--screen", "WxH", "the window in points (default: the whole screen on a phone or tablet, else 375x667)",
     applyScreen},
    {"--scale", "S", "device pixels per point (default: the screen's own; 2 offscreen)", applyScale},
    {"--screenshot", "FILE", "run offscreen, write a PNG of the window after --after seconds, exit", applyScreenshot},
    {"--after", "SECONDS", "the wait of --screenshot and --photo (default 3)", applyAfter},
    {"--tab", "compass|map|weather", "the tab shown after the launch (default compass)", applyTab},
    {"--map", "platform|google", "the map in front, kept as the choice of its button would be", applyMap},
    {"--map-type", "N",
     "the type of the map in front: platform 0 standard, 1 satellite, 2 hybrid; google 1 normal, "
     "2 satellite, 3 terrain, 4 hybrid",
     applyMapType},
    {"--map-zoom", "Z", "the Google-backed map's zoom level once its first zoom (to 20) has run", applyMapZoom},
    {"--screen-name", "main|camera",
     "the screen shown after the launch: main (default), or camera as its button opens it", applyScreenName},
    {"--nv-mode", "0|1|2", "the camera screen's night-vision mode, its panel open: 0 Norm, 1 High, 2 Max",
     applyNightVisionMode},
    {"--photo", "FILE",
     "run offscreen on the camera screen, take a photo after --after seconds with no description, copy the "
     "stored stamped JPEG to FILE, exit",
     applyPhoto},
    {"--hold", "portrait|landscape-left|landscape-right", "how the device is held for --photo (default portrait)",
     applyHold},
};

// Matches the whole argument: --tab=map is unknown, as is a shortened name. The pointer leads into
// kOptions, which lasts as long as the program.
const CommandLineOption* findOption(const std::string& argument)
{
    for (const CommandLineOption& option : kOptions) {
        if (argument == option.name || (option.shortName && argument == option.shortName))
            return &option;
    }
    return nullptr;
}

// The options that only make sense together, or apart.
std::optional<std::string> conflict(const CommandLine& line)
{
    // Runs after the last argument, so the order of the options does not matter. The first clash
    // found is the one reported.
    if (line.mode == CommandLine::Mode::Readout && (line.screenshotFile || line.photoFile))
        return "--screenshot and --photo are for the windowed app, not --readout";
    if (line.screenshotFile && line.photoFile)
        return "--screenshot and --photo: one at a time";
    if (line.holdOrientation && !line.photoFile)
        return "--hold is for --photo";
    // --photo runs on the camera screen anyway, so it does without --screen-name camera.
    if (line.nvMode && line.screenName != CommandLine::ScreenName::Camera && !line.photoFile)
        return "--nv-mode is for the camera screen: --screen-name camera or --photo";
    return std::nullopt;
}

// The width includes the indent: help beside an option has 80 - 22 = 58 characters a line.
constexpr size_t kUsageWidth = 80;
constexpr size_t kHelpColumn = 22;

// `words` after `first`, broken at spaces into lines of at most kUsageWidth
// that start at `indent`; a word longer than a line stands alone on its own.
std::string wrapped(std::string first, const std::string& words, size_t indent)
{
    // indent must stay below kUsageWidth, or this unsigned difference wraps round to a huge
    // number.
    const size_t room = kUsageWidth - indent;
    std::string text;
    std::string line = std::move(first);
    size_t start = 0;
    while (start < words.size()) {
        size_t end = words.size();
        if (end - start > room) {
            // The search begins at start + room itself, since a space there still leaves exactly
            // room characters before it.
            end = words.rfind(' ', start + room);
            // No space lies within the room, or only one before start. The word then runs to the
            // next space, or to the end of words when find gives npos, which min cuts down.
            if (end == std::string::npos || end <= start)
                end = std::min(words.find(' ', start), words.size());
        }
        // Pads the first line's head, or an empty line, to the indent. It would cut a longer head,
        // so described passes only shorter ones.
        line.resize(indent, ' ');
        text += line + words.substr(start, end - start) + '\n';
        line.clear();
        // Steps over the space at the break; after the last piece this passes the size and ends
        // the loop.
        start = end + 1;
    }
    return text;
}

// Its name and value, with the help beside from kHelpColumn on, or below
// when they leave no room.
std::string described(const CommandLineOption& option)
{
    std::string head = "  ";
    if (option.shortName)
        head += std::string(option.shortName) + ", ";
    head += option.name;
    if (option.value)
        head += std::string(" ") + option.value;
    // Strictly less, so at least one blank parts head and help. "  --sysfs-root DIR" has 18
    // characters and shares its line; --camera with its list of choices gets a line to itself.
    if (head.size() < kHelpColumn)
        return wrapped(head, option.help, kHelpColumn);
    return head + '\n' + wrapped("", option.help, kHelpColumn);
}

}  // namespace

// The span refers to the static table, so it may be kept.
std::span<const CommandLineOption> commandLineOptions() { return kOptions; }

std::string commandLineUsage()
{
    std::string usage = "usage: fieldcompass [OPTION]...\n";
    usage += wrapped("", "Without options: the windowed app.", 0);
    for (const CommandLineOption& option : kOptions)
        usage += described(option);
    usage += wrapped("",
                     "Services and the weather consumer key are also read from "
                     "$XDG_CONFIG_HOME/fieldcompass/services.json (which must be private to its owner).",
                     0);
    return usage;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    // arguments must not include the program's name, as reading starts at 0. The argument after an
    // option with a value is taken whatever it looks like: in "--tab --help" the value is --help,
    // which applyTab refuses. An option given twice is applied twice, and the later value stands.
    for (size_t i = 0; i < arguments.size() && !line.error; ++i) {
        const std::string& argument = arguments[i];
        const CommandLineOption* option = findOption(argument);
        if (!option)
            line.error = "unknown argument: " + argument;
        else if (!option->value)
            option->apply("", line);
        else if (i + 1 == arguments.size())
            line.error = argument + " needs a value";
        else
            option->apply(arguments[++i], line);
    }
    // Skipped after an error, so that the first message is kept. An empty result leaves error
    // unset.
    if (!line.error)
        line.error = conflict(line);
    // Fields set before an error remain, so look at error before mode: "--help --bogus" comes back
    // with both.
    return line;
}
