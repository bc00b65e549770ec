#include "app/CommandLine.h"
#include "app/ReadoutPrinter.h"
#include "core/CompassInfo.h"
#include "core/LocationInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string describe(const CommandLine& line)
{
    if (line.error)
        return "error";
    if (line.mode == CommandLine::Mode::Help)
        return "help";
    if (line.location.kind == LocationOption::Kind::Demo)
        return "readout demo";
    return "readout gpsd " + line.location.host + " " + line.location.port;
}

}  // namespace

TEST(CommandLine, ParsesTheReadoutAndItsLocationSource)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "readout demo"},
        {{"--readout"}, "readout demo"},
        {{"--readout", "--location", "demo"}, "readout demo"},
        {{"--readout", "--location", "gpsd://gps.local:2948"}, "readout gpsd gps.local 2948"},
        {{"--location", "gpsd://127.0.0.1"}, "readout gpsd 127.0.0.1 2947"},
        {{"--location", "gpsd://"}, "readout gpsd localhost 2947"},
        {{"--location", "gpsd://[::1]:3000"}, "readout gpsd ::1 3000"},
        {{"--help"}, "help"},
        {{"--location"}, "error"},
        {{"--location", "gps://host:2947"}, "error"},
        {{"--location", "gpsd://host:0"}, "error"},
        {{"--location", "gpsd://host:70000"}, "error"},
        {{"--location", "gpsd://host:29x"}, "error"},
        {{"--location", "gpsd://[::1"}, "error"},
        {{"--readout", "--fast"}, "error"},
    };
    for (const auto& [arguments, expected] : cases) {
        std::string joined;
        for (const auto& argument : arguments)
            joined += argument + " ";
        EXPECT_EQ(describe(parseCommandLine(arguments)), expected) << joined;
    }
}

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

    std::rewind(out);
    std::string text(512, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    EXPECT_EQ(text,
              "accuracy -1.00\n"
              "location 47.366300 -8.500000 alt 408.13 speed -1.00 course 181.39 acc 5.00\n"
              "compass magnetic 359.99 true 3.30 field 48.40\n"
              "failed\n");
}
