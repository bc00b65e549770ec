/*
 * Checks GPX writing and reading against each other and against the GPX 1.1 schema. One sample
 * walk is written, validated by xmllint and read back for equality, while hand-made texts show
 * what the reader accepts, skips or refuses. A bad point is only counted in skippedPoints, whereas
 * a broken or oversized file sets the result's error, so the tests check both.
 */
#include "tests/support/TemporaryDirectory.h"
#include "tracks/GpxReader.h"
#include "tracks/GpxWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace {

using namespace std::chrono;

const sys_time<milliseconds> kStart = sys_days{2027y / January / 3} + 9h;

GpxData aWalk()
{
    const TrackPoint start{kStart, 47.0123456, 11.0654321, 1203.5, 4.2, 1.25, 87.5};
    // Only a position, with the longitude at its lower limit: absent values must come back absent
    // and not as zero, unlike the real zero speed of the next point.
    const TrackPoint bare{std::nullopt, -33.5, -180, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    const TrackPoint later{kStart + 61s + 500ms, 47.0124, 11.0655, -12.25, 3, 0, 359.9};
    // The walk is compared whole, so markup characters in a name, empty names and a track without
    // segments must survive too.
    return {
        .waypoints = {{"Hut & \"spring\" <1>", "water, all year", start}, {"", "", bare}},
        .routes = {{"Over the pass", {start, later}}},
        .tracks = {{"Morning", {{start, later}, {bare}}}, {"", {}}},
    };
}

std::string validated(const std::string& gpx)
{
    testsupport::TemporaryDirectory folder;
    const auto file = folder.path() / "walk.gpx";
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // xmllint opens it.
    std::ofstream(file) << gpx;
    const std::string command =
        "xmllint --noout --nonet --schema '" FIXTURES_DIR "/gpx/gpx-1.1.xsd' '" + file.string() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    // The exit status decides, because xmllint also prints a line for a file that validates.
    return status == 0 ? "" : output;
}

TEST(GpxFile, AWrittenFileValidatesAndReadsBackEqual)
{
    const std::string gpx = GpxWriter::write(aWalk(), "fieldcompass");
    EXPECT_EQ(validated(gpx), "");
    const GpxReader::Result read = GpxReader::read(gpx);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.skippedPoints, 0u);
    EXPECT_EQ(read.data, aWalk());
}

TEST(GpxFile, ReadsOtherProgramsFiles)
{
    const char* gpx = R"(<?xml version="1.0"?>
<gpx:gpx version="1.1" creator="x" xmlns:gpx="http://www.topografix.com/GPX/1/1"
         xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v2">
  <gpx:trk><gpx:name>Ride</gpx:name><gpx:trkseg>
    <gpx:trkpt lat=" 46.5 " lon="+7.25"><gpx:ele>abc</gpx:ele><gpx:time>2027-01-03T10:00:00+01:00</gpx:time>
      <gpx:extensions><gpxtpx:TrackPointExtension><gpxtpx:speed>3.5</gpxtpx:speed>
        <gpxtpx:course>12</gpxtpx:course></gpxtpx:TrackPointExtension></gpx:extensions>
    </gpx:trkpt>
  </gpx:trkseg></gpx:trk>
</gpx:gpx>)";
    const GpxReader::Result read = GpxReader::read(gpx);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.data.tracks.size(), 1u);
    // 10:00 at +01:00 is 09:00 UTC. The unreadable elevation leaves only the altitude empty, and
    // the point stays.
    const TrackPoint expected{sys_days{2027y / January / 3} + 9h, 46.5, 7.25, std::nullopt, std::nullopt, 3.5, 12};
    EXPECT_EQ(read.data.tracks[0], (Track{"Ride", {{expected}}}));
}

TEST(GpxFile, LeavesOutPointsWhosePositionIsNotANumberInRange)
{
    const char* positions[] = {
        R"(lat="abc" lon="1")",  R"(lat="1e400" lon="1")", R"(lat="91" lon="1")",  R"(lat="" lon="1")",
        R"(lat="nan" lon="1")",  R"(lat="1" lon="180.5")", R"(lat="1" lon="inf")", R"(lon="1")",
        R"(lat="0x10" lon="1")",
    };
    // The first point lies exactly on both limits and must be kept; the nine after it must each be
    // skipped.
    std::string gpx = R"(<gpx version="1.1" creator="x"><trk><trkseg><trkpt lat="-90" lon="180"/>)";
    for (const char* position : positions)
        gpx += std::string("<trkpt ") + position + "/>";
    gpx += "</trkseg></trk></gpx>";
    const GpxReader::Result read = GpxReader::read(gpx);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.skippedPoints, std::size(positions));
    ASSERT_EQ(read.data.tracks.at(0).segments.at(0).size(), 1u);
}

TEST(GpxFile, AHostileFileCannotGrowOrRunAway)
{
    std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE gpx [<!ENTITY lol "lol">)";
    for (int i = 1; i <= 9; ++i)
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"" + std::string(10, '&') + "\">";
    laughs += R"(]><gpx version="1.1" creator="x"><wpt lat="1" lon="2"><name>&lol9;</name></wpt></gpx>)";
    const GpxReader::Result expanded = GpxReader::read(laughs);
    // The waypoint must still be read, with a name that has not grown from the entities.
    ASSERT_EQ(expanded.data.waypoints.size(), 1u);
    EXPECT_LT(expanded.data.waypoints[0].name.size(), 16u);

    std::string deep = R"(<gpx version="1.1" creator="x">)";
    for (int i = 0; i < 100'000; ++i)
        deep += "<trk>";
    // None of the elements is closed yet, so this text must fail; the same depth properly closed
    // is read below.
    EXPECT_NE(GpxReader::read(deep).error, "");
    for (int i = 0; i < 100'000; ++i)
        deep += "</trk>";
    const GpxReader::Result nested = GpxReader::read(deep + "</gpx>");
    EXPECT_EQ(nested.error, "");
    // A trk inside another trk does not count as a track of its own.
    EXPECT_EQ(nested.data.tracks.size(), 1u);

    std::string many = R"(<gpx version="1.1" creator="x"><trk><trkseg>)";
    // The <= writes one point more than the limit. At 24 bytes each they make about 24 MB, well
    // below the 64 MB size limit, so the count is what refuses them.
    for (std::size_t i = 0; i <= GpxReader::kMaxPoints; ++i)
        many += R"(<trkpt lat="1" lon="2"/>)";
    many += "</trkseg></trk></gpx>";
    const GpxReader::Result tooMany = GpxReader::read(many);
    EXPECT_EQ(tooMany.error, "GPX file too large: over 1000000 points");
    // A refused file gives no tracks, not the points read up to the limit.
    EXPECT_TRUE(tooMany.data.tracks.empty());
}

TEST(GpxFile, AFileTooLargeIsRefusedUnread)
{
    testsupport::TemporaryDirectory folder;
    const auto file = folder.path() / "huge.gpx";
    std::ofstream(file) << "<gpx";
    // Lengthens the file to one byte over the limit without writing its content; the added bytes
    // read as zeros.
    ASSERT_EQ(truncate(file.c_str(), GpxReader::kMaxBytes + 1), 0);
    EXPECT_EQ(GpxReader::readFile(file).error, "GPX file too large: over 64 MB");
    EXPECT_NE(GpxReader::readFile(folder.path() / "none.gpx").error, "");
}

}  // namespace
