#pragma once

#include "platform/TileSource.h"
#include "platform/UniqueFd.h"
#include "platform/tiles/vector/PmtilesDirectory.h"
#include "platform/tiles/vector/PmtilesHeader.h"
#include "platform/tiles/vector/StoredTiles.h"

#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A PMTiles version 3 archive, read in place: its header and root
// directory when opened, a leaf directory when a tile needs it (the last
// few kept), a tile's bytes when asked for; never the whole file. Every
// offset and length is checked against the part of the file it lies in.
// Directories and metadata stored without compression or with gzip are
// read (and of unknown compression, inflated where their bytes begin as
// gzip or zlib data do); tiles the same. Methods may be called from any thread at once.
class PmtilesArchive final : public StoredTiles {
public:
    static constexpr std::size_t kMaxDirectoryBytes = 8 << 20;           // as stored
    static constexpr std::size_t kMaxInflatedDirectoryBytes = 32 << 20;  // inflated
    static constexpr std::size_t kMaxMetadataBytes = 4 << 20;            // either way
    static constexpr std::size_t kMaxTileBytes = 8 << 20;                // either way
    // Leaf directories below the root that a lookup follows.
    static constexpr int kMaxLeafDepth = 3;
    static constexpr std::size_t kCachedLeaves = 64;
    static constexpr std::size_t kCachedLeafEntries = 1 << 19;

    // The archive, or null with `error` saying why (in a few words, for a
    // log line beside the file's name): unreadable, not PMTiles version 3,
    // a broken header or root directory, or compressed with what is not read
    // (brotli, zstd).
    static std::unique_ptr<PmtilesArchive> open(const std::filesystem::path& file, std::string& error);

    const PmtilesHeader& header() const { return header_; }

    // The JSON metadata, inflated; empty, with `error` saying why, where it
    // cannot be read.
    std::string metadata(std::string& error) const;

    // The tile's bytes, inflated (`encoded`, Ready); Missing where the
    // archive holds no such tile; Failed, with `error`, where what should
    // lead to it is broken or cannot be read.
    Tile stored(TileKey key) const override;

private:
    using Directory = std::shared_ptr<const std::vector<PmtilesEntry>>;

    PmtilesArchive(UniqueFd fd, const PmtilesHeader& header, Directory root);
    std::optional<std::string> read(std::uint64_t offset, std::uint64_t length, std::string& error) const;
    Directory leaf(std::uint64_t offset, std::uint32_t length, std::string& error) const;

    UniqueFd fd_;
    PmtilesHeader header_;
    Directory root_;
    mutable std::mutex cacheMutex_;
    // Most recently used first.
    mutable std::list<std::pair<std::uint64_t, Directory>> leaves_;
    mutable std::size_t cachedEntries_ = 0;
};

}  // namespace platform
