/*
 * Writes small PMTiles archives for tests, with real directories and as little tile data as the
 * test supplies. addTiles fills a PmtilesContent from tiles, or a test fills the entries and data
 * itself; writePmtiles then encodes the directories through pmtilesDirectory, lays the sections
 * out one after another and writes the file. The compressions have to be chosen before addTiles
 * runs, because it stores the bytes already compressed.
 */
#pragma once

#include "platform/TileSource.h"
#include "platform/tiles/vector/PmtilesDirectory.h"
#include "platform/tiles/vector/PmtilesHeader.h"
#include "platform/tiles/vector/PmtilesTileId.h"
#include "tests/support/Gzip.h"

#include <protozero/buffer_string.hpp>
#include <protozero/varint.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// What a PMTiles version 3 archive holds, laid out by writePmtiles.
struct PmtilesContent {
    // Ordered by tile id; offsets and lengths within the tile data.
    std::vector<platform::PmtilesEntry> entries;
    // Bytes written at an offset of the tile data; the rest of it is a hole.
    std::vector<std::pair<std::uint64_t, std::string>> data;
    // The length of the tile data, holes included. addTiles advances it; a test that fills entries
    // and data by hand sets it too, since the file is cut or extended to this size.
    std::uint64_t dataBytes = 0;
    platform::PmtilesCompression internalCompression = platform::PmtilesCompression::Gzip;
    platform::PmtilesCompression tileCompression = platform::PmtilesCompression::Gzip;
    platform::PmtilesTileType tileType = platform::PmtilesTileType::Mvt;
    // Entries per leaf directory; 0 puts them all in the root.
    std::size_t leafEntries = 0;
    std::string metadata = "{}";
    // Both zooms go into the header as they stand and are not derived from the entries.
    int minZoom = 0;
    int maxZoom = 14;
    // west, south, east, north in degrees
    double bounds[4] = {-180, -85, 180, 85};
};

// The tiles' bytes stored one after another, compressed as `content` says
// (gzip, or as they are), each run of equal bytes at consecutive ids as
// one entry.
inline void addTiles(PmtilesContent& content, std::vector<std::pair<platform::TileKey, std::string>> tiles)
{
    std::vector<std::pair<std::uint64_t, std::string>> byId;
    for (auto& [key, bytes] : tiles)
        byId.emplace_back(platform::pmtilesTileId(key), std::move(bytes));
    // Only this call's tiles are sorted. Entries already in `content` stay in front, so a further
    // call needs ids above theirs to keep the whole list ordered.
    std::sort(byId.begin(), byId.end());
    for (const auto& [id, bytes] : byId) {
        const std::string stored =
            content.tileCompression == platform::PmtilesCompression::Gzip ? compressed(bytes) : bytes;
        auto& entries = content.entries;
        // With equal bytes at ids 5, 6 and 7, the entry starts at 5 and grows to a run of 3, so
        // the next id to join it would be 8. Only the tile just before is compared; equal bytes
        // further apart are stored again. data.back() relies on entries and data having been
        // filled together.
        if (!entries.empty() && entries.back().tileId + entries.back().runLength == id &&
            content.data.back().second == stored) {
            ++entries.back().runLength;
            continue;
        }
        entries.push_back({id, content.dataBytes, static_cast<std::uint32_t>(stored.size()), 1});
        content.data.emplace_back(content.dataBytes, stored);
        content.dataBytes += stored.size();
    }
}

// A directory's bytes as the format stores them, before compression.
inline std::string pmtilesDirectory(const std::vector<platform::PmtilesEntry>& entries)
{
    std::string out;
    const auto add = [&out](std::uint64_t value) { protozero::add_varint_to_buffer(&out, value); };
    add(entries.size());
    std::uint64_t id = 0;
    for (const auto& e : entries) {
        // Ids are stored as differences, the first from 0: 5, 8, 20 become 5, 3, 12. The
        // subtraction is unsigned, so entries out of order would wrap to huge values.
        add(e.tileId - id);
        id = e.tileId;
    }
    for (const auto& e : entries)
        add(e.runLength);
    for (const auto& e : entries)
        add(e.length);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // 0 means "directly after the previous entry", so real offsets are stored one higher.
        // Entries at offsets 0, 10 and 40, each 10 long, give 1, 0, 41.
        const bool follows = i > 0 && entries[i].offset == entries[i - 1].offset + entries[i - 1].length;
        add(follows ? 0 : entries[i].offset + 1);
    }
    return out;
}

// Writes the archive: header, root directory, metadata, leaf directories,
// tile data, the tile data's holes left sparse.
inline void writePmtiles(const std::filesystem::path& file, const PmtilesContent& content)
{
    using platform::PmtilesCompression;
    const auto stored = [&content](const std::string& bytes) {
        return content.internalCompression == PmtilesCompression::Gzip ? compressed(bytes) : bytes;
    };
    std::vector<platform::PmtilesEntry> rootEntries;
    std::string leaves;
    if (content.leafEntries == 0) {
        rootEntries = content.entries;
    } else {
        // Five entries with leafEntries 2 make leaves of 2, 2 and 1; min keeps the last one within
        // the list.
        for (std::size_t at = 0; at < content.entries.size(); at += content.leafEntries) {
            const auto first = content.entries.begin() + static_cast<std::ptrdiff_t>(at);
            const auto last = content.entries.begin() +
                              static_cast<std::ptrdiff_t>(std::min(at + content.leafEntries, content.entries.size()));
            // Each leaf is compressed on its own, so that a reader can fetch and unpack one
            // without the others.
            const std::string leaf = stored(pmtilesDirectory({first, last}));
            // A run length of 0 marks an entry that points to a leaf directory instead of a tile.
            // Its id is the leaf's first, and its offset counts from the start of the leaf
            // section.
            rootEntries.push_back({first->tileId, leaves.size(), static_cast<std::uint32_t>(leaf.size()), 0});
            leaves += leaf;
        }
    }
    const std::string root = stored(pmtilesDirectory(rootEntries));
    const std::string metadata = stored(content.metadata);

    std::string header(platform::PmtilesHeader::kBytes, '\0');
    // The type of the value decides how many bytes are written, hence the explicit 64-bit and
    // 32-bit types below. The bytes are in the host's order, which has to be little-endian as the
    // format's is.
    const auto put = [&header](std::size_t at, auto value) { std::memcpy(header.data() + at, &value, sizeof value); };
    std::memcpy(header.data(), "PMTiles", 7);
    header[7] = 3;
    // Each section begins where the one before it ends, so these sums must follow the order in
    // which `start` is joined below.
    const std::uint64_t rootAt = header.size();
    const std::uint64_t metadataAt = rootAt + root.size();
    const std::uint64_t leavesAt = metadataAt + metadata.size();
    const std::uint64_t dataAt = leavesAt + leaves.size();
    put(8, rootAt);
    put(16, std::uint64_t{root.size()});
    put(24, metadataAt);
    put(32, std::uint64_t{metadata.size()});
    put(40, leavesAt);
    put(48, std::uint64_t{leaves.size()});
    put(56, dataAt);
    put(64, content.dataBytes);
    put(72, std::uint64_t{content.entries.size()});
    put(80, std::uint64_t{content.entries.size()});
    put(88, std::uint64_t{content.data.size()});
    header[96] = 1;
    header[97] = static_cast<char>(content.internalCompression);
    header[98] = static_cast<char>(content.tileCompression);
    header[99] = static_cast<char>(content.tileType);
    header[100] = static_cast<char>(content.minZoom);
    header[101] = static_cast<char>(content.maxZoom);
    // Degrees are stored as whole ten-millionths: -180 becomes -1800000000, which still fits 32
    // bits.
    for (int i = 0; i < 4; ++i)
        put(102 + 4 * i, static_cast<std::int32_t>(content.bounds[i] * 1e7));
    // The zoom of the suggested centre; the centre's position after it stays zero.
    header[118] = static_cast<char>(content.maxZoom);

    const std::string start = header + root + metadata + leaves;
    // O_TRUNC empties a file that is already there, so none of its old bytes show through the
    // holes.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot write " + file.string());
    const auto writeAt = [fd](const std::string& bytes, std::uint64_t offset) {
        if (::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("short write");
    };
    writeAt(start, 0);
    // Offsets in `data` count from the start of the tile data, so dataAt moves them to their place
    // in the file. Gaps between the pieces are never written and read as zeros.
    for (const auto& [offset, bytes] : content.data)
        writeAt(bytes, dataAt + offset);
    // Extends the file over a hole at its end, which no write has reached. A test can thus claim a
    // large archive that takes up little disk.
    if (::ftruncate(fd, static_cast<off_t>(dataAt + content.dataBytes)) != 0)
        throw std::runtime_error("cannot size " + file.string());
    ::close(fd);
}

}  // namespace testsupport
