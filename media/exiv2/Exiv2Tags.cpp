/*
 * Writes position, time and description into a JPEG's EXIF data with Exiv2, or carries the EXIF
 * data of one JPEG over to another. Both entry points open the bytes in memory, change the image's
 * EXIF data and serialise the result, without coding the picture again. Values that are absent or
 * out of range are skipped singly, so one of them does not cost the others. Exiv2 reports failures
 * by throwing, which the entry points turn into none.
 */
#include "media/exiv2/Exiv2Tags.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Exiv2::ExifData;

// Rationals are 32-bit: values beyond these would not survive their scaling.
constexpr double kMaxMetres = 1e6;
constexpr int32_t kCentis = 100;
constexpr int64_t kSecondParts = 10000;  // of an arc-second: about 3 mm

void putRationals(ExifData& exif, const char* key, std::initializer_list<Exiv2::URational> parts)
{
    Exiv2::URationalValue value;
    for (const Exiv2::URational& part : parts)
        value.value_.push_back(part);
    // The index adds the entry if the key is missing, and setValue stores a copy, so the local
    // value may go out of scope.
    exif[key].setValue(&value);
}

void putText(ExifData& exif, const char* key, const std::string& text)
{
    Exiv2::AsciiValue value(text);
    exif[key].setValue(&value);
}

// Takes values that are not negative, as the result is unsigned: 12.34 becomes 1234/100. The
// largest metre value, 1e6, becomes 1e8 and fits 32 bits.
Exiv2::URational centis(double value) { return {uint32_t(std::llround(value * kCentis)), uint32_t(kCentis)}; }

// The sign is dropped here; the matching Ref tag carries it. Rounding to whole parts comes before
// the split, so the seconds cannot round up to 60. For 12.5125 degrees there are 450450000 parts:
// 12 degrees, 30 minutes and 450000/10000, or 45, seconds.
void putAngle(ExifData& exif, const char* key, double degrees)
{
    const int64_t parts = std::llround(std::fabs(degrees) * 3600 * kSecondParts);
    const int64_t perDegree = 3600 * kSecondParts;
    const int64_t perMinute = 60 * kSecondParts;
    putRationals(exif, key,
                 {{uint32_t(parts / perDegree), 1},
                  {uint32_t(parts % perDegree / perMinute), 1},
                  {uint32_t(parts % perMinute), uint32_t(kSecondParts)}});
}

bool within(const std::optional<double>& value, double limit)
{
    return value && std::isfinite(*value) && std::fabs(*value) <= limit;
}

void putPosition(ExifData& exif, const PhotoMetadata& metadata)
{
    // Both coordinates or neither: a latitude alone names no place.
    if (!within(metadata.latitude, 90) || !within(metadata.longitude, 180))
        return;
    putText(exif, "Exif.GPSInfo.GPSLatitudeRef", *metadata.latitude < 0 ? "S" : "N");
    putAngle(exif, "Exif.GPSInfo.GPSLatitude", *metadata.latitude);
    putText(exif, "Exif.GPSInfo.GPSLongitudeRef", *metadata.longitude < 0 ? "W" : "E");
    putAngle(exif, "Exif.GPSInfo.GPSLongitude", *metadata.longitude);
}

void putAltitude(ExifData& exif, const std::optional<double>& altitude)
{
    if (!within(altitude, kMaxMetres))
        return;
    // Assigned as text, the value is parsed into the tag's own type, a byte; 1 means below sea
    // level, and the altitude itself is written without a sign.
    exif["Exif.GPSInfo.GPSAltitudeRef"] = std::string(*altitude < 0 ? "1" : "0");
    putRationals(exif, "Exif.GPSInfo.GPSAltitude", {centis(std::fabs(*altitude))});
}

void putDirection(ExifData& exif, const PhotoMetadata& metadata)
{
    if (!metadata.imageDirection || !std::isfinite(*metadata.imageDirection))
        return;
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below, while 725 becomes 5.
    double degrees = std::fmod(*metadata.imageDirection, 360.0);
    if (degrees < 0)
        degrees += 360;
    // Rounding to hundredths can reach the full circle: 359.996 would be written as 36000/100, so
    // it becomes 0.
    if (std::llround(degrees * kCentis) >= 360 * kCentis)
        degrees = 0;
    const bool magnetic = metadata.directionReference == PhotoMetadata::DirectionReference::Magnetic;
    putText(exif, "Exif.GPSInfo.GPSImgDirectionRef", magnetic ? "M" : "T");
    putRationals(exif, "Exif.GPSInfo.GPSImgDirection", {centis(degrees)});
}

void putAccuracy(ExifData& exif, const std::optional<double>& accuracy)
{
    if (!within(accuracy, kMaxMetres) || *accuracy < 0)
        return;
    putRationals(exif, "Exif.GPSInfo.GPSHPositioningError", {centis(*accuracy)});
}

// Callers check writableYear first; four-digit years make ten characters, which fit the buffer.
std::string dateText(const std::chrono::year_month_day& day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d:%02u:%02u", int(day.year()), unsigned(day.month()), unsigned(day.day()));
    return text;
}

bool writableYear(std::chrono::year year) { return year >= std::chrono::year(0) && year <= std::chrono::year(9999); }

void putGpsTime(ExifData& exif, const std::optional<std::chrono::system_clock::time_point>& time)
{
    if (!time)
        return;
    using namespace std::chrono;
    // floor, unlike a cast, rounds times before 1970 downwards: 1 ms before the epoch falls on
    // 1969-12-31 at 23:59:59.999, not on a negative clock time.
    const auto millis = floor<milliseconds>(*time);
    const auto day = floor<days>(millis);
    const year_month_day date(day);
    if (!writableYear(date.year()))
        return;
    const hh_mm_ss clock(millis - day);
    // Seconds carry their fraction in thousandths: 7.25 s is 7250/1000.
    putRationals(exif, "Exif.GPSInfo.GPSTimeStamp",
                 {{uint32_t(clock.hours().count()), 1},
                  {uint32_t(clock.minutes().count()), 1},
                  {uint32_t(clock.seconds().count() * 1000 + clock.subseconds().count()), 1000}});
    putText(exif, "Exif.GPSInfo.GPSDateStamp", dateText(date));
}

void putCaptured(ExifData& exif, const std::optional<std::chrono::local_seconds>& captured)
{
    if (!captured)
        return;
    using namespace std::chrono;
    const auto day = floor<days>(*captured);
    const year_month_day date(day);
    if (!writableYear(date.year()))
        return;
    const hh_mm_ss clock(*captured - day);
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d:%02d:%02d", dateText(date).c_str(), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    putText(exif, "Exif.Photo.DateTimeOriginal", text);
    putText(exif, "Exif.Photo.DateTimeDigitized", text);
}

// At most this many bytes of the description are kept: twice over (once
// in UCS-2) it must fit the 64 KB EXIF segment with everything else.
constexpr std::size_t kMaxDescriptionBytes = 8192;

// The text cut to `limit` bytes without splitting a UTF-8 character.
std::string clipped(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    // text[end] is the first byte left out. While it is a continuation byte, the cut lies inside a
    // character and moves back: a three-byte character starting at 8191 gives an end of 8191 for a
    // limit of 8192.
    std::size_t end = limit;
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// ImageDescription is nominally ASCII, and readers take UTF-8 there; the
// user comment carries the same text in the standard's Unicode form.
void putDescription(ExifData& exif, const std::string& text)
{
    // With no text, a description already in the photo stays.
    if (text.empty())
        return;
    const std::string description = clipped(text, kMaxDescriptionBytes);
    putText(exif, "Exif.Image.ImageDescription", description);
    // Exiv2 reads the charset prefix and stores the rest as UCS-2; the prefix is not part of the
    // comment.
    Exiv2::CommentValue comment("charset=Unicode " + description);
    exif["Exif.Photo.UserComment"].setValue(&comment);
}

void eraseGps(ExifData& exif)
{
    // erase returns the entry after the removed one, so only the other branch advances.
    for (auto entry = exif.begin(); entry != exif.end();)
        entry = entry->groupName() == "GPSInfo" ? exif.erase(entry) : std::next(entry);
}

bool hasGps(const ExifData& exif)
{
    return std::any_of(exif.begin(), exif.end(),
                       [](const Exiv2::Exifdatum& entry) { return entry.groupName() == "GPSInfo"; });
}

void putGps(ExifData& exif, const PhotoMetadata& metadata)
{
    // Old GPS entries go first, so that a new time is not paired with an earlier position.
    // Metadata without any usable GPS value therefore strips them from the photo.
    eraseGps(exif);
    putPosition(exif, metadata);
    putAltitude(exif, metadata.altitude);
    putDirection(exif, metadata);
    putAccuracy(exif, metadata.horizontalAccuracy);
    putGpsTime(exif, metadata.gpsTime);
    // The version is added only beside other GPS entries, so a photo without them gets no GPS
    // block.
    if (hasGps(exif))
        exif["Exif.GPSInfo.GPSVersionID"] = std::string("2 2 0 0");
}

// The JPEG in `bytes` with its metadata read; none when it is not a JPEG.
std::unique_ptr<Exiv2::Image> openJpeg(std::span<const uint8_t> bytes)
{
    // The image reads `bytes` in place, so they must outlive it.
    std::unique_ptr<Exiv2::Image> image(Exiv2::ImageFactory::open(bytes.data(), long(bytes.size())).release());
    if (!image || image->mimeType() != "image/jpeg")
        return nullptr;
    image->readMetadata();
    return image;
}

std::vector<uint8_t> written(Exiv2::Image& image)
{
    image.writeMetadata();
    Exiv2::BasicIo& io = image.io();
    // Writing moves the stream's position, so it goes back to the start before the whole result is
    // read.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf bytes = io.read(long(io.size()));
    return std::vector<uint8_t>(bytes.pData_, bytes.pData_ + bytes.size_);
}

}  // namespace

std::optional<std::vector<uint8_t>> exiv2tags::write(std::span<const uint8_t> jpeg, const PhotoMetadata& metadata)
{
    try {
        const auto image = openJpeg(jpeg);
        if (!image)
            return std::nullopt;
        ExifData& exif = image->exifData();
        putGps(exif, metadata);
        putCaptured(exif, metadata.captured);
        putDescription(exif, metadata.description);
        return written(*image);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<uint8_t>> exiv2tags::copyTags(std::span<const uint8_t> source, std::span<const uint8_t> jpeg)
{
    try {
        const auto from = openJpeg(source);
        const auto to = openJpeg(jpeg);
        if (!from || !to)
            return std::nullopt;
        // A source without EXIF data leaves the target as it is, including any EXIF data of its
        // own; otherwise the target's is replaced whole, not merged.
        if (from->exifData().empty())
            return std::vector<uint8_t>(jpeg.begin(), jpeg.end());
        to->setExifData(from->exifData());
        return written(*to);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
