#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One entry of a PMTiles directory: `runLength` tiles from `tileId` on,
// all of the same bytes at `offset` of the tile data; or, with a run length
// of 0, a leaf directory at `offset` of the leaf directories, holding the
// tiles from `tileId` up to the next entry's.
struct PmtilesEntry {
    std::uint64_t tileId = 0;
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t runLength = 0;
    friend bool operator==(const PmtilesEntry&, const PmtilesEntry&) = default;
};

// The entries of a directory as stored (varints: the count, then the tile
// ids delta-coded, run lengths, lengths, and offsets plus one, 0 meaning
// "right after the entry before"), once inflated. Nothing, and `error` says
// why, when it is cut short, holds more than kMaxEntries, has ids out of
// order, a length of 0 or sums that overflow. Thread-safe.
std::optional<std::vector<PmtilesEntry>> readPmtilesDirectory(std::string_view bytes, std::string& error);
constexpr std::size_t kMaxPmtilesDirectoryEntries = 1 << 20;

// The entry that holds the tile, or the leaf directory that may: the last
// entry from the tile's id down, if its run reaches the id or it is a leaf.
// Null when none does (the tile is absent). `entries` ordered by id.
const PmtilesEntry* findPmtilesEntry(std::span<const PmtilesEntry> entries, std::uint64_t tileId);

}  // namespace platform
