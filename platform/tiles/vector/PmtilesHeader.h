#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class PmtilesCompression : std::uint8_t { Unknown = 0, None = 1, Gzip = 2, Brotli = 3, Zstd = 4 };
enum class PmtilesTileType : std::uint8_t { Unknown = 0, Mvt = 1, Png = 2, Jpeg = 3, Webp = 4, Avif = 5 };

// Where one part of the archive lies, in bytes from the file's start.
struct PmtilesSection {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// The fixed header at the start of a PMTiles version 3 archive.
struct PmtilesHeader {
    static constexpr std::size_t kBytes = 127;

    PmtilesSection rootDirectory;
    PmtilesSection metadata;
    PmtilesSection leafDirectories;
    PmtilesSection tileData;
    std::uint64_t addressedTiles = 0;
    std::uint64_t tileEntries = 0;
    std::uint64_t tileContents = 0;
    bool clustered = false;
    // Values past the named ones are kept as read.
    PmtilesCompression internalCompression = PmtilesCompression::Unknown;
    PmtilesCompression tileCompression = PmtilesCompression::Unknown;
    PmtilesTileType tileType = PmtilesTileType::Unknown;
    int minZoom = 0;
    int maxZoom = 0;
    // In degrees; the whole world where the header's box makes no sense.
    double west = -180;
    double south = -85.0511;
    double east = 180;
    double north = 85.0511;
    int centerZoom = 0;
    double centerLongitude = 0;
    double centerLatitude = 0;
};

// The header of an archive of `fileBytes`, from its first bytes. Nothing,
// and `error` says why, when they are not a PMTiles version 3 header or
// name a part beyond the file's end, zooms past 30 or a first zoom past
// the last.
std::optional<PmtilesHeader> readPmtilesHeader(std::string_view bytes, std::uint64_t fileBytes, std::string& error);

// "gzip", "brotli", "compression 9": for log lines.
std::string nameOf(PmtilesCompression compression);

}  // namespace platform
