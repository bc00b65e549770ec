/*
 * Decodes the fixed-size header of an archive from fields at set byte positions, and refuses one
 * that later reads could not rely on. The size, magic and version are checked before any field is
 * taken, then the four sections against the file's size and the zooms against each other and the
 * limit. A senseless bounding box is no error: the defaults of the header struct stay in place.
 * Compression and tile type are passed on unjudged, for the caller to accept or refuse.
 */
#include "platform/tiles/vector/PmtilesHeader.h"

#include <bit>
#include <cstring>

namespace platform {

namespace {

constexpr std::string_view kMagic = "PMTiles";
constexpr int kMaxZoom = 30;

// Copies the bytes instead of casting the pointer, as fields such as those at 102 and 119 are not
// aligned for their type. The caller must have checked that they exist.
template <typename T>
T little(std::string_view bytes, std::size_t at)
{
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}

PmtilesSection sectionAt(std::string_view bytes, std::size_t at)
{
    return {little<std::uint64_t>(bytes, at), little<std::uint64_t>(bytes, at + 8)};
}

// Subtracts rather than adds, so a huge offset and length cannot wrap round to a small sum. In a
// file of 1000 bytes, offset 900 with length 100 fits and with 101 does not.
bool within(const PmtilesSection& section, std::uint64_t fileBytes)
{
    return section.offset <= fileBytes && section.length <= fileBytes - section.offset;
}

// Stored as signed ten-millionths of a degree: 137654321 is 13.7654321.
double degreesOf(std::string_view bytes, std::size_t at) { return little<std::int32_t>(bytes, at) / 1e7; }

}  // namespace

std::optional<PmtilesHeader> readPmtilesHeader(std::string_view bytes, std::uint64_t fileBytes, std::string& error)
{
    static_assert(std::endian::native == std::endian::little, "the header is read as stored");
    // The last field read below ends at byte 126, so this size check has to come first.
    if (bytes.size() < PmtilesHeader::kBytes || !bytes.starts_with(kMagic)) {
        error = "is not a PMTiles archive";
        return std::nullopt;
    }
    if (bytes[7] != 3) {
        error = "is a PMTiles archive of version " + std::to_string(static_cast<unsigned char>(bytes[7])) +
                "; only version 3 is read";
        return std::nullopt;
    }
    PmtilesHeader header;
    header.rootDirectory = sectionAt(bytes, 8);
    header.metadata = sectionAt(bytes, 24);
    header.leafDirectories = sectionAt(bytes, 40);
    header.tileData = sectionAt(bytes, 56);
    header.addressedTiles = little<std::uint64_t>(bytes, 72);
    header.tileEntries = little<std::uint64_t>(bytes, 80);
    header.tileContents = little<std::uint64_t>(bytes, 88);
    header.clustered = bytes[96] == 1;
    // The enums have a fixed underlying type, so a byte without a named value is still valid to
    // hold and compare.
    header.internalCompression = static_cast<PmtilesCompression>(bytes[97]);
    header.tileCompression = static_cast<PmtilesCompression>(bytes[98]);
    header.tileType = static_cast<PmtilesTileType>(bytes[99]);
    header.minZoom = static_cast<unsigned char>(bytes[100]);
    header.maxZoom = static_cast<unsigned char>(bytes[101]);
    for (const auto& section : {header.rootDirectory, header.metadata, header.leafDirectories, header.tileData}) {
        if (!within(section, fileBytes)) {
            error = "names a part beyond the archive's end";
            return std::nullopt;
        }
    }
    if (header.minZoom > header.maxZoom || header.maxZoom > kMaxZoom) {
        error = "names zooms " + std::to_string(header.minZoom) + " to " + std::to_string(header.maxZoom);
        return std::nullopt;
    }
    const double west = degreesOf(bytes, 102);
    const double south = degreesOf(bytes, 106);
    const double east = degreesOf(bytes, 110);
    const double north = degreesOf(bytes, 114);
    // The four edges are taken together or not at all, so the box never mixes read values with
    // defaults.
    if (west < east && south < north && west >= -180 && east <= 180 && south >= -90 && north <= 90) {
        header.west = west;
        header.south = south;
        header.east = east;
        header.north = north;
    }
    header.centerZoom = static_cast<unsigned char>(bytes[118]);
    header.centerLongitude = degreesOf(bytes, 119);
    header.centerLatitude = degreesOf(bytes, 123);
    return header;
}

std::string nameOf(PmtilesCompression compression)
{
    switch (compression) {
    case PmtilesCompression::Unknown:
        return "unknown compression";
    case PmtilesCompression::None:
        return "no compression";
    case PmtilesCompression::Gzip:
        return "gzip";
    case PmtilesCompression::Brotli:
        return "brotli";
    case PmtilesCompression::Zstd:
        return "zstd";
    }
    // Reached by values without a name; the switch has no default.
    return "compression " + std::to_string(static_cast<int>(compression));
}

}  // namespace platform
