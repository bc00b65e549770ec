#pragma once

#include "app/WindowFit.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where fixes and headings come from: a gpsd daemon when it answers, else
// GeoClue when it grants the start, else the demo walk without headings
// (Auto), or one of them for good.
struct LocationOption {
    enum class Kind { Auto, Demo, Gpsd, GeoClue };
    Kind kind = Kind::Auto;
    std::string host = "localhost";  // the daemon, tried or forced
    std::string port = "2947";
};

// Where headings come from, apart from the fixes: the device's IIO
// magnetometer, iio-sensor-proxy, a gpsd daemon's compass (the one
// --location names) or the demo walk. By default the magnetometer where
// there is one, else the location back-end's own headings: a daemon's
// compass, or the walk's when the walk itself was asked for.
enum class HeadingOption { Auto, Iio, SensorProxy, Gpsd, Demo };

// Where the camera's frames come from: a camera that libcamera finds when
// there is one, else the first V4L2 capture device, else the built-in night
// scene (Auto); or one of the night scene, a movie file played over and
// over, a libcamera camera or a V4L2 device for good.
struct CameraOption {
    enum class Kind { Auto, Synthetic, File, Device, Libcamera };
    Kind kind = Kind::Auto;
    std::string path;   // the movie, the device node or libcamera's id (empty: by the way it faces)
    std::string model;  // a libcamera camera's own name, where the launch found one
};

struct CommandLine {
    enum class Mode { Windowed, Readout, Help };
    Mode mode = Mode::Windowed;
    LocationOption location;
    HeadingOption heading = HeadingOption::Auto;
    // Where the IIO sensors are looked for, over /sys/bus/iio/devices.
    std::optional<std::string> sysfsRoot;
    CameraOption camera;
    // The windowed app: the screen in points and pixels per point where
    // given, over what the screen the window opens on says (WindowFit.h),
    // and an offscreen picture of the window taken after a while instead of
    // a run.
    ScreenRequest screen;
    std::optional<std::string> screenshotFile;
    double screenshotAfterSeconds = 3;
    // After the launch, as if tapped: the tab shown, the map provider in
    // front (stored like a tap), and that map's type in its own numbering.
    enum class Tab { Compass, Map, Weather };
    std::optional<Tab> tab;
    enum class MapProvider { Platform, Google };
    std::optional<MapProvider> mapProvider;
    std::optional<int> mapType;
    // Once the map's first zoom has run, the Google-backed map at this zoom
    // level, as its zoom buttons would leave it.
    std::optional<double> mapZoom;
    // The screen in front after all that, as if its button were tapped.
    enum class ScreenName { Main, Camera };
    std::optional<ScreenName> screenName;
    // On the camera screen, as its panel's buttons set it: 0 Norm, 1 High, 2 Max.
    std::optional<int> nvMode;
    // Offscreen: after the wait of --screenshot, one photo taken on the camera
    // screen with the device held so (a device orientation code), its
    // description skipped, and the stored stamped JPEG copied to the file.
    std::optional<std::string> photoFile;
    std::optional<int32_t> holdOrientation;
    // Services, over what the settings file says (the consumer key is only
    // ever read from that file: a command line is visible to everyone).
    std::optional<std::string> weatherEndpoint;
    std::optional<std::string> weatherEnvironmentHost;
    std::optional<std::string> geocoderUrl;
    // Nothing goes over the network until the user switches it on.
    bool offline = false;
    // The shipped data files' folder, over the usual places.
    std::optional<std::string> dataDirectory;
    // Set when the arguments cannot be used; says why.
    std::optional<std::string> error;
};

// `arguments` without the program name. No arguments: the windowed app on
// its defaults (gpsd when it answers, else GeoClue, else the demo walk).
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// "auto", "demo", "geoclue", "gpsd://HOST:PORT" or "auto://HOST:PORT" (the
// port may be left out; an IPv6 host goes in brackets).
std::optional<LocationOption> parseLocationOption(const std::string& text);

// "synthetic", "file:PATH" or "/dev/videoN".
std::optional<CameraOption> parseCameraOption(const std::string& text);

// One option as the command line knows it: its name, the shape of its value
// as the usage shows it (none for a flag), its help, and how it sets the line
// (a flag gets an empty value; a value it cannot use sets `error`).
struct CommandLineOption {
    const char* name;
    const char* value;
    const char* help;
    void (*apply)(const std::string& value, CommandLine& line);
    const char* shortName = nullptr;
};

// Every option, in the order the usage lists them.
std::span<const CommandLineOption> commandLineOptions();

// What --help prints: each option with its help, no line over 80 columns.
std::string commandLineUsage();
