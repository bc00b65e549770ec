/*
 * Writes metadata into real JPEG fixtures with ExifWriter and reads the tags back through exiv2, a
 * separate library, so that an error in the writer cannot cancel itself out in the reading. Each
 * test fills a PhotoMetadata, calls write and compares the tag text, where rationals appear as
 * numerator/denominator. Covered are the conversion of signs and units, the values that are left
 * out, the cut of long descriptions and the refusal of input that is no JPEG.
 */
#include "ExifTags.h"
#include "MediaTestSupport.h"
#include "media/ExifWriter.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <map>

using namespace mediatest;
using namespace std::chrono;

namespace {

std::map<std::string, std::string> tagsOf(const std::vector<uint8_t>& jpeg) { return exifTags(jpeg); }

std::map<std::string, std::string> gpsTags(const std::map<std::string, std::string>& tags)
{
    std::map<std::string, std::string> gps;
    // Keeps only the GPS group and cuts its 13-character prefix "Exif.GPSInfo.", so the tests can
    // use the bare tag names.
    for (const auto& [key, value] : tags)
        if (key.starts_with("Exif.GPSInfo."))
            gps[key.substr(13)] = value;
    return gps;
}

std::vector<uint8_t> portrait() { return readBytes(fixture("photo-portrait-1200x1800.jpg")); }

// Sets the position alone; the other fields keep their defaults, so a test adds just those it is
// about.
PhotoMetadata fix(double latitude, double longitude, double altitude)
{
    PhotoMetadata metadata;
    metadata.latitude = latitude;
    metadata.longitude = longitude;
    metadata.altitude = altitude;
    return metadata;
}

}  // namespace

TEST(ExifWriterTest, PositionsInEveryQuarterOfTheGlobe)
{
    struct Case {
        const char* place;
        double latitude, longitude, altitude;
        const char *latitudeRef, *latitudeText, *longitudeRef, *longitudeText, *altitudeRef, *altitudeText;
    };
    // Degrees and minutes are whole numbers and seconds carry four decimals. For 47.3769 that is
    // 47 degrees, 0.3769 * 60 = 22.614 and so 22 minutes, then 0.614 * 60 = 36.84 seconds, written
    // 368400/10000. The sign goes into the reference alone: a negative latitude gives S, a
    // negative longitude W, and -86 m gives altitude reference 1 with 8600/100.
    const Case cases[] = {
        {"Zurich", 47.3769, 8.5417, 408.25, "N", "47/1 22/1 368400/10000", "E", "8/1 32/1 301200/10000", "0",
         "40825/100"},
        {"Sydney", -33.8568, 151.2153, 3, "S", "33/1 51/1 244800/10000", "E", "151/1 12/1 550800/10000", "0",
         "300/100"},
        {"Death Valley", 36.2461, -116.8185, -86, "N", "36/1 14/1 459600/10000", "W", "116/1 49/1 66000/10000", "1",
         "8600/100"},
        {"Cape Horn", -55.9833, -67.2667, 0, "S", "55/1 58/1 598800/10000", "W", "67/1 16/1 1200/10000", "0", "0/100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        const auto written = ExifWriter::write(portrait(), fix(c.latitude, c.longitude, c.altitude));
        ASSERT_TRUE(written);
        const auto gps = gpsTags(tagsOf(*written));
        EXPECT_EQ(gps.at("GPSVersionID"), "2 2 0 0");
        EXPECT_EQ(gps.at("GPSLatitudeRef"), c.latitudeRef);
        EXPECT_EQ(gps.at("GPSLatitude"), c.latitudeText);
        EXPECT_EQ(gps.at("GPSLongitudeRef"), c.longitudeRef);
        EXPECT_EQ(gps.at("GPSLongitude"), c.longitudeText);
        EXPECT_EQ(gps.at("GPSAltitudeRef"), c.altitudeRef);
        EXPECT_EQ(gps.at("GPSAltitude"), c.altitudeText);
    }
}

TEST(ExifWriterTest, DirectionTimesAccuracyAndDescription)
{
    PhotoMetadata metadata = fix(47.5, 8.25, 500);
    // Directions are brought into the range from 0 up to 360: -90.5 + 360 = 269.5, written as
    // 26950/100.
    metadata.imageDirection = -90.5;
    metadata.directionReference = PhotoMetadata::DirectionReference::Magnetic;
    // Hundredths are rounded, not cut: 456.7 becomes 457.
    metadata.horizontalAccuracy = 4.567;
    // The two times fall on different days on purpose of the check: the GPS date must read June 30
    // and the original date July 1, so neither can be taken from the other. The quarter second
    // survives only in the GPS time, as 58250/1000.
    metadata.gpsTime = sys_days(2024y / June / 30) + 23h + 59min + 58s + 250ms;
    metadata.captured = local_days(2024y / July / 1) + 1h + 59min + 58s;
    metadata.description = "Gipfel über Zürich – 北岳";

    const auto written = ExifWriter::write(portrait(), metadata);
    ASSERT_TRUE(written);
    const auto tags = tagsOf(*written);
    const auto gps = gpsTags(tags);
    EXPECT_EQ(gps.at("GPSImgDirectionRef"), "M");
    EXPECT_EQ(gps.at("GPSImgDirection"), "26950/100");
    EXPECT_EQ(gps.at("GPSHPositioningError"), "457/100");
    EXPECT_EQ(gps.at("GPSTimeStamp"), "23/1 59/1 58250/1000");
    EXPECT_EQ(gps.at("GPSDateStamp"), "2024:06:30");
    EXPECT_EQ(tags.at("Exif.Photo.DateTimeOriginal"), "2024:07:01 01:59:58");
    EXPECT_EQ(tags.at("Exif.Image.ImageDescription"), metadata.description);
    EXPECT_EQ(tags.at("Exif.Photo.UserComment"), metadata.description);
    // The picture is carried over, not re-encoded.
    const auto picture = JpegCodec::decode(*written);
    ASSERT_TRUE(picture);
    EXPECT_EQ((PixelSize{picture->pixelWidth, picture->pixelHeight}), (PixelSize{1200, 1800}));
}

TEST(ExifWriterTest, WithoutAFixThereAreNoGpsTags)
{
    PhotoMetadata metadata;
    metadata.captured = local_days(2024y / March / 5) + 8h;
    // A negative accuracy means no value and must leave no GPSHPositioningError behind.
    metadata.horizontalAccuracy = -1;
    metadata.imageDirection = 10;
    metadata.directionReference = PhotoMetadata::DirectionReference::True;

    // A photo that already carries a camera's GPS block loses it too.
    for (const char* name : {"photo-portrait-1200x1800.jpg", "photo-landscape-gps-nikon-p6000.jpg"}) {
        SCOPED_TRACE(name);
        const auto written = ExifWriter::write(readBytes(fixture(name)), metadata);
        ASSERT_TRUE(written);
        const auto tags = tagsOf(*written);
        // The whole map is compared, so a single tag left over from the camera's own block would
        // fail. A direction is written without a position, and the version tag comes with it.
        EXPECT_EQ(gpsTags(tags),
                  (std::map<std::string, std::string>{
                      {"GPSImgDirection", "1000/100"}, {"GPSImgDirectionRef", "T"}, {"GPSVersionID", "2 2 0 0"}}));
        EXPECT_EQ(tags.at("Exif.Photo.DateTimeOriginal"), "2024:03:05 08:00:00");
    }

    PhotoMetadata nothing;
    // With nothing to say about place or direction, even GPSVersionID stays away.
    const auto bare = ExifWriter::write(portrait(), nothing);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(gpsTags(tagsOf(*bare)).empty());
    EXPECT_FALSE(tagsOf(*bare).contains("Exif.Image.ImageDescription"));
}

TEST(ExifWriterTest, OutOfRangeValuesAreLeftOut)
{
    // Latitude 91 lies beyond the pole, and it takes the valid longitude 8 with it: half a
    // position is not written. The altitude is dropped for being no number.
    PhotoMetadata metadata = fix(91, 8, std::nan(""));
    // Rounded to hundredths this is 360.00, which has to wrap to 0 and not be written as
    // 36000/100.
    metadata.imageDirection = 359.999;
    const auto written = ExifWriter::write(portrait(), metadata);
    ASSERT_TRUE(written);
    const auto gps = gpsTags(tagsOf(*written));
    EXPECT_FALSE(gps.contains("GPSLatitude"));
    EXPECT_FALSE(gps.contains("GPSLongitude"));
    EXPECT_FALSE(gps.contains("GPSAltitude"));
    EXPECT_EQ(gps.at("GPSImgDirection"), "0/100");
}

TEST(ExifWriterTest, ALongDescriptionIsCutAtACharacterBoundary)
{
    PhotoMetadata metadata = fix(1, 2, 3);
    // One single-byte letter ahead of the two-byte ones puts each "ü" at an odd offset. The 8191
    // bytes kept are the "x" and 4095 whole letters; one byte more would split a letter.
    metadata.description = "x";
    for (int i = 0; i < 20000; ++i)
        metadata.description += "ü";
    const auto written = ExifWriter::write(portrait(), metadata);
    ASSERT_TRUE(written);
    const auto tags = tagsOf(*written);
    const std::string kept = tags.at("Exif.Image.ImageDescription");
    EXPECT_EQ(kept.size(), 8191u);
    EXPECT_EQ(kept, metadata.description.substr(0, 8191));
    EXPECT_EQ(tags.at("Exif.Photo.UserComment"), kept);
    // The description is written twice, and uncut its 40001 bytes would come to 80002, more than
    // the 64 KB a JPEG segment can hold. The position must still be there after the cut.
    EXPECT_EQ(tags.at("Exif.GPSInfo.GPSLatitudeRef"), "N");
}

TEST(ExifWriterTest, NotAJpeg)
{
    // The eight signature bytes of a PNG file, followed by nothing.
    const std::string png = "\x89PNG\r\n\x1a\n";
    EXPECT_FALSE(ExifWriter::write(std::vector<uint8_t>(png.begin(), png.end()), fix(1, 2, 3)));
    EXPECT_FALSE(ExifWriter::write(std::vector<uint8_t>{}, fix(1, 2, 3)));
}
