/*
 * Checks how arguments become a CommandLine and how location and compass callbacks become printed
 * lines. In the larger tables a row's arguments go through parseCommandLine, the result is folded
 * into a short string, and that string is compared with the one in the row. A field left out of
 * the string goes unchecked there, so a new option needs a part in it as well as a row. The
 * printer tests write to a temporary C stream and read it back. The last test compares the usage
 * text with the declared options, so the two have to change together.
 */
#include "app/CommandLine.h"
#include "app/ReadoutPrinter.h"
#include "core/CompassInfo.h"
#include "core/LocationInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Tests the error first, then help, then the window; what remains is the readout. An optional
// field adds its words only when set, and in a fixed order, so --screen-name camera --tab map
// gives "tab 1 camera" although the arguments came the other way round.
std::string describe(const CommandLine& line)
{
    if (line.error)
        return "error";
    if (line.mode == CommandLine::Mode::Help)
        return "help";
    if (line.mode == CommandLine::Mode::Windowed) {
        // What the window fits with no display, as the offscreen pictures take it.
        const platform::Screen screen = fitWindow(std::nullopt, line.screen).screen;
        // The casts drop fractions, so a scale of 1.5 would read as 1 here.
        std::string shown = "windowed " + std::to_string(static_cast<int>(screen.widthPoints)) + "x" +
                            std::to_string(static_cast<int>(screen.heightPoints)) + "@" +
                            std::to_string(static_cast<int>(screen.scale));
        // std::to_string writes a floating-point value with six decimals, hence 0.5 seconds reads
        // 0.500000 in the tables. The delay is shown only beside a picture file; an accepted
        // --after without --screenshot would leave no trace in the string.
        if (line.screenshotFile)
            shown += " shot " + *line.screenshotFile + " after " + std::to_string(line.screenshotAfterSeconds);
        // Shown as its enum number, map as 1 and weather as 2, so reordering the enum breaks the
        // expected strings.
        if (line.tab)
            shown += " tab " + std::to_string(static_cast<int>(*line.tab));
        if (line.mapProvider)
            shown += *line.mapProvider == CommandLine::MapProvider::Google ? " google" : " platform";
        if (line.mapType)
            shown += " type " + std::to_string(*line.mapType);
        if (line.mapZoom)
            shown += " zoom " + std::to_string(*line.mapZoom);
        if (line.screenName)
            shown += *line.screenName == CommandLine::ScreenName::Camera ? " camera" : " main";
        if (line.nvMode)
            shown += " nv " + std::to_string(*line.nvMode);
        // Without --hold the orientation reads 0, which keeps it apart from landscape-right, shown
        // as 4.
        if (line.photoFile)
            shown += " photo " + *line.photoFile + " held " + std::to_string(line.holdOrientation.value_or(0));
        return shown;
    }
    if (line.location.kind == LocationOption::Kind::Demo)
        return "readout demo";
    if (line.location.kind == LocationOption::Kind::GeoClue)
        return "readout geoclue";
    const bool forced = line.location.kind == LocationOption::Kind::Gpsd;
    return std::string(forced ? "readout gpsd " : "readout auto ") + line.location.host + " " + line.location.port;
}

}  // namespace

TEST(CommandLine, ParsesTheReadoutAndItsLocationSource)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "windowed 375x667@2"},
        {{"--readout"}, "readout auto localhost 2947"},
        {{"--readout", "--location", "auto"}, "readout auto localhost 2947"},
        {{"--readout", "--location", "auto://127.0.0.1:3001"}, "readout auto 127.0.0.1 3001"},
        {{"--readout", "--location", "demo"}, "readout demo"},
        {{"--readout", "--location", "geoclue"}, "readout geoclue"},
        {{"--location", "geoclue://"}, "error"},
        {{"--readout", "--location", "gpsd://gps.local:2948"}, "readout gpsd gps.local 2948"},
        {{"--readout", "--location", "gpsd://127.0.0.1"}, "readout gpsd 127.0.0.1 2947"},
        {{"--readout", "--location", "gpsd://"}, "readout gpsd localhost 2947"},
        {{"--readout", "--location", "gpsd://[::1]:3000"}, "readout gpsd ::1 3000"},
        {{"--help"}, "help"},
        {{"-h"}, "help"},
        {{"--offline", "--readout"}, "readout auto localhost 2947"},
        {{"--location"}, "error"},
        {{"--location", "gps://host:2947"}, "error"},
        {{"--location", "gpsd://host:0"}, "error"},
        {{"--location", "gpsd://host:70000"}, "error"},
        {{"--location", "gpsd://host:29x"}, "error"},
        {{"--location", "gpsd://[::1"}, "error"},
        {{"--location", "auto://host:0"}, "error"},
        {{"--readout", "--fast"}, "error"},
    };
    for (const auto& [arguments, expected] : cases) {
        // Names the failing row, which the two compared strings alone would not.
        std::string joined;
        for (const auto& argument : arguments)
            joined += argument + " ";
        EXPECT_EQ(describe(parseCommandLine(arguments)), expected) << joined;
    }
}

TEST(CommandLine, ParsesTheWindowedAppsScreenAndScreenshot)
{
    // Options left out keep their defaults: 375x667 at scale 2, and 3 seconds before the picture.
    // Some depend on others: --hold needs --photo, --nv-mode needs the camera screen or a photo,
    // and --photo goes with neither --screenshot nor --readout. Zero is a valid delay and zoom but
    // not a valid width. The nan rows matter because NaN compares false with both ends of a range,
    // so a check that looks only for too small or too large would let it in.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--screen", "768x1024", "--scale", "1"}, "windowed 768x1024@1"},
        {{"--screenshot", "main.png"}, "windowed 375x667@2 shot main.png after 3.000000"},
        {{"--screenshot", "main.png", "--after", "0.5", "--screen", "320x568"},
         "windowed 320x568@2 shot main.png after 0.500000"},
        {{"--screenshot", "main.png", "--after", "0"}, "windowed 375x667@2 shot main.png after 0.000000"},
        {{"--screen", "375"}, "error"},
        {{"--screen", "0x667"}, "error"},
        {{"--screen", "375x-667"}, "error"},
        {{"--scale", "nan"}, "error"},
        {{"--scale"}, "error"},
        {{"--after", "-1"}, "error"},
        {{"--readout", "--screenshot", "main.png"}, "error"},
        {{"--tab", "map", "--map", "google", "--map-type", "3"}, "windowed 375x667@2 tab 1 google type 3"},
        {{"--tab", "weather", "--map", "platform", "--map-type", "0"}, "windowed 375x667@2 tab 2 platform type 0"},
        {{"--tab", "settings"}, "error"},
        {{"--screen-name", "camera", "--tab", "map"}, "windowed 375x667@2 tab 1 camera"},
        {{"--screen-name", "main"}, "windowed 375x667@2 main"},
        {{"--screen-name", "gallery"}, "error"},
        {{"--screen-name", "camera", "--nv-mode", "2"}, "windowed 375x667@2 camera nv 2"},
        {{"--screen-name", "camera", "--nv-mode", "3"}, "error"},
        {{"--nv-mode", "1"}, "error"},
        {{"--photo", "p.jpg", "--nv-mode", "1"}, "windowed 375x667@2 nv 1 photo p.jpg held 0"},
        {{"--photo", "p.jpg", "--hold", "landscape-right"}, "windowed 375x667@2 photo p.jpg held 4"},
        {{"--photo", "p.jpg"}, "windowed 375x667@2 photo p.jpg held 0"},
        {{"--photo", "p.jpg", "--hold", "upside-down"}, "error"},
        {{"--hold", "portrait"}, "error"},
        {{"--photo", "p.jpg", "--screenshot", "s.png"}, "error"},
        {{"--readout", "--photo", "p.jpg"}, "error"},
        {{"--map", "osm"}, "error"},
        {{"--map-type", "5"}, "error"},
        {{"--map-type", "12"}, "error"},
        {{"--map", "google", "--map-zoom", "15"}, "windowed 375x667@2 google zoom 15.000000"},
        {{"--map-zoom", "0"}, "windowed 375x667@2 zoom 0.000000"},
        {{"--map-zoom", "20.5"}, "error"},
        {{"--map-zoom", "-1"}, "error"},
        {{"--map-zoom", "nan"}, "error"},
    };
    for (const auto& [arguments, expected] : cases) {
        std::string joined;
        for (const auto& argument : arguments)
            joined += argument + " ";
        EXPECT_EQ(describe(parseCommandLine(arguments)), expected) << joined;
    }
}

// Calls the four callbacks once, in the order of the expected lines. The inputs are picked for
// their rounding: 408.126 becomes 408.13, 359.994 becomes 359.99, and coordinates keep six
// decimals. A value of -1 is printed as it stands, for the speed and the accuracy alike.
TEST(ReadoutPrinter, PrintsOneLinePerCallback)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ReadoutPrinter printer(out);
    LocationInfo location;
    location.setLatitude(47.3663001);
    location.setLongitude(-8.5);
    location.setAltitude(408.126);
    location.setSpeed(-1);
    location.setCourse(181.39);
    location.setHorizontalAccuracy(5);
    CompassInfo compass;
    compass.setMagneticHeading(359.994);
    compass.setTrueHeading(3.3);
    compass.setMagneticFieldStength(48.4);

    printer.updateAccuracyInfoReceived(-1);
    printer.updatedLocationInfoReceived(&location);
    printer.updatedCompassInfoReceived(&compass);
    printer.updatedLocationInfoFailed();

    // C requires a repositioning such as this between writing and reading the same stream; it also
    // flushes what is still buffered.
    std::rewind(out);
    std::string text(512, '\0');
    // Cut to the bytes actually read, as the NULs left in the buffer would make the comparison
    // fail.
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    EXPECT_EQ(text, "accuracy -1.00\n"
                    "location 47.366300 -8.500000 alt 408.13 speed -1.00 course 181.39 acc 5.00\n"
                    "compass magnetic 359.99 true 3.30 field 48.40\n"
                    "failed\n");
}

// A direction just under a whole turn rounds to north, not to 360.
TEST(ReadoutPrinter, DirectionsRoundDownFromAWholeTurnToNorth)
{
    // At two decimals 359.996 would become 360.00 and so has to read 0.00, while 359.994 rounds to
    // 359.99 and stays. The negative value is not wrapped round to 359; it is printed unchanged.
    const struct {
        double degrees;
        const char* printed;
    } cases[] = {
        {359.996, "0.00"}, {359.9999, "0.00"}, {360, "0.00"}, {359.994, "359.99"}, {0.004, "0.00"}, {-1, "-1.00"},
    };
    for (const auto& c : cases) {
        // A new file for each row keeps the text of earlier rows out of the search below.
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ReadoutPrinter printer(out);
        CompassInfo compass;
        compass.setMagneticHeading(c.degrees);
        compass.setTrueHeading(c.degrees);
        LocationInfo location;
        location.setCourse(c.degrees);
        printer.updatedCompassInfoReceived(&compass);
        printer.updatedLocationInfoReceived(&location);
        std::rewind(out);
        std::string text(512, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), out));
        std::fclose(out);
        const std::string degrees = c.printed;
        // The words on both sides pin the whole number; a bare search for 0.00 would also succeed
        // inside 360.00.
        EXPECT_NE(text.find("compass magnetic " + degrees + " true " + degrees + " field"), std::string::npos) << text;
        EXPECT_NE(text.find(" course " + degrees + " acc"), std::string::npos) << text;
    }
}

// The two options do not influence each other: sensorproxy stays chosen beside --location demo.
// Names are matched by case, so IIO is refused though iio is accepted.
TEST(CommandLine, ChoosesTheHeadingsApartFromTheLocation)
{
    const struct {
        std::vector<std::string> arguments;
        std::optional<HeadingOption> heading;  // none: an error
    } cases[] = {
        {{}, HeadingOption::Auto},
        {{"--heading", "iio"}, HeadingOption::Iio},
        {{"--heading", "sensorproxy", "--location", "demo"}, HeadingOption::SensorProxy},
        {{"--heading", "gpsd"}, HeadingOption::Gpsd},
        {{"--heading", "demo"}, HeadingOption::Demo},
        {{"--heading", "IIO"}, std::nullopt},
        {{"--heading"}, std::nullopt},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.error.has_value(), !c.heading) << testing::PrintToString(c.arguments);
        // Reading an empty optional is undefined, so rows that expect an error stop at the check
        // above.
        if (c.heading) {
            EXPECT_EQ(line.heading, *c.heading);
        }
    }
    EXPECT_EQ(parseCommandLine({"--sysfs-root", "/tmp/iio"}).sysfsRoot, "/tmp/iio");
}

TEST(CommandLine, ParsesTheCamera)
{
    // Kinds without a path still end in a space, since the path is appended in any case. What
    // follows file: or libcamera: is kept whole, spaces and slashes included, but may not be
    // empty. A device is /dev/video with a number and nothing after it, so /dev/video0/../sda is
    // refused.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "auto "},
        {{"--camera", "auto"}, "auto "},
        {{"--camera", "synthetic"}, "synthetic "},
        {{"--camera", "file:/tmp/night walk.mp4"}, "file /tmp/night walk.mp4"},
        {{"--camera", "file:clip.mp4"}, "file clip.mp4"},
        {{"--camera", "/dev/video0"}, "device /dev/video0"},
        {{"--camera", "/dev/video12"}, "device /dev/video12"},
        {{"--camera", "libcamera"}, "libcamera "},
        {{"--camera", "libcamera:/base/soc/i2c0mux/i2c@1/imx219@10"}, "libcamera /base/soc/i2c0mux/i2c@1/imx219@10"},
        {{"--camera", "libcamera:"}, "error"},
        {{"--camera", "libcameras"}, "error"},
        {{"--camera", "file:"}, "error"},
        {{"--camera", "/dev/video"}, "error"},
        {{"--camera", "/dev/video0/../sda"}, "error"},
        {{"--camera", "/dev/sda"}, "error"},
        {{"--camera", "webcam"}, "error"},
        {{"--camera"}, "error"},
    };
    for (const auto& [arguments, expected] : cases) {
        const CommandLine line = parseCommandLine(arguments);
        // Indexed by the enum's number, so the names have to follow the order of the camera kinds;
        // a new kind needs its name here before a row can use it.
        const char* kinds[] = {"auto", "synthetic", "file", "device", "libcamera"};
        // The error is tested first, so the kind of a failed parse is not used as an index.
        const std::string seen =
            line.error ? "error" : std::string(kinds[int(line.camera.kind)]) + " " + line.camera.path;
        // The first row has no arguments, and back() on an empty vector is undefined.
        EXPECT_EQ(seen, expected) << (arguments.empty() ? "" : arguments.back());
    }
}

TEST(CommandLine, SaysWhyItCannotUseTheArguments)
{
    // The earliest fault is the one reported: with --tab settings --fast it is the tab's value,
    // not the unknown argument. --help does not end the parsing, as the stray word after it is
    // still refused.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--readout", "--fast"}, "unknown argument: --fast"},
        {{"--help", "me"}, "unknown argument: me"},
        {{"--screen", "375x667", "--tab"}, "--tab needs a value"},
        {{"--tab", "settings", "--fast"}, "--tab: not compass, map or weather: settings"},
        {{"--hold", "portrait"}, "--hold is for --photo"},
    };
    // The word none turns an unexpected success into a readable mismatch.
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(parseCommandLine(arguments).error.value_or("none"), expected) << arguments.back();
}

// Each option has one entry, a line that starts with its names, and no line
// is wider than a terminal.
TEST(CommandLine, UsageDescribesEveryOptionOnceIn80Columns)
{
    // A multiset counts repeats, so an option described twice fails the comparison, where a set
    // would hide it.
    std::multiset<std::string> declared;
    for (const CommandLineOption& option : commandLineOptions()) {
        declared.insert(option.name);
        if (option.shortName)
            declared.insert(option.shortName);
    }
    std::multiset<std::string> described;
    std::istringstream lines(commandLineUsage());
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        // Entries start with two spaces and a dash; other lines are measured for width but give no
        // names.
        if (!line.starts_with("  -"))
            continue;
        // A name with a comma is followed by another name. A line starting "  -h, --help" gives -h
        // inside the loop, without its comma, and --help after it, and the description is not
        // read.
        std::istringstream words(line);
        std::string name;
        while (words >> name && name.ends_with(','))
            described.insert(name.substr(0, name.size() - 1));
        described.insert(name);
    }
    EXPECT_EQ(described, declared);
}
