/*
 * Reads tiles out of a single PMTiles file by their ids. open() checks the header and loads the
 * root directory once; stored() then searches from the root down through leaf directories until an
 * entry names the tile's bytes, which it reads and inflates. Leaf directories are kept in a small
 * cache, most recently used first, and the cache mutex guards only that list and its count. Every
 * read gives its own offset, so lookups share one descriptor without sharing a position in the
 * file.
 */
#include "platform/tiles/vector/PmtilesArchive.h"

#include "platform/RetryOnInterrupt.h"
#include "platform/tiles/vector/Inflate.h"
#include "platform/tiles/vector/PmtilesTileId.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// The header and, as the format asks of writers, the root directory.
constexpr std::uint64_t kFirstRead = 16384;

std::optional<std::string> readAt(int fd, std::uint64_t offset, std::uint64_t length, std::string& error)
{
    // pread may return fewer bytes than asked for, so the loop goes on from `done` until the
    // length is filled. Zero means the end of the file came first, and then errno says nothing.
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = retryOnInterrupt(
            [&] { return ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done)); });
        if (got <= 0) {
            error = got == 0 ? "the file ends early" : std::string("cannot be read (") + std::strerror(errno) + ")";
            return std::nullopt;
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

bool isRead(PmtilesCompression compression)
{
    // Unknown is let through because uncompressed() then goes by the bytes themselves.
    return compression == PmtilesCompression::None || compression == PmtilesCompression::Gzip ||
           compression == PmtilesCompression::Unknown;
}

std::optional<std::string> uncompressed(std::string bytes, PmtilesCompression compression, std::size_t most,
                                        std::string& error)
{
    // Data passed on as it is does not get measured against `most`; callers limit the stored
    // length before they read it.
    if (compression == PmtilesCompression::Gzip || (compression == PmtilesCompression::Unknown && isCompressed(bytes)))
        return inflate(bytes, most, error);
    return bytes;
}

// Whether `length` bytes at `offset` of the section lie within it.
bool within(const PmtilesSection& section, std::uint64_t offset, std::uint64_t length)
{
    // Subtracting instead of adding keeps huge values from wrapping round. In a section of 100
    // bytes, offset 90 takes a length of 10 but not 11, and an offset past 100 is refused before
    // the subtraction.
    return offset <= section.length && length <= section.length - offset;
}

Tile failed(std::string error)
{
    Tile tile;
    tile.status = Tile::Status::Failed;
    tile.error = std::move(error);
    return tile;
}

}  // namespace

std::unique_ptr<PmtilesArchive> PmtilesArchive::open(const std::filesystem::path& file, std::string& error)
{
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    // fstat runs only on a valid descriptor, so errno belongs to whichever of the two calls
    // failed.
    if (!fd.isValid() || ::fstat(fd.get(), &status) != 0) {
        error = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        error = "is not a file";
        return nullptr;
    }
    const auto fileBytes = static_cast<std::uint64_t>(status.st_size);
    const auto first = readAt(fd.get(), 0, std::min(fileBytes, kFirstRead), error);
    if (!first)
        return nullptr;
    const auto header = readPmtilesHeader(*first, fileBytes, error);
    if (!header)
        return nullptr;
    // Refused here, once, so that an archive with unreadable tiles fails on opening and not at
    // each tile.
    for (const auto& [compression, what] :
         {std::pair{header->internalCompression, "directories"}, std::pair{header->tileCompression, "tiles"}}) {
        if (!isRead(compression)) {
            error = std::string("has its ") + what + " compressed with " + nameOf(compression) + ", which is not read";
            return nullptr;
        }
    }
    const PmtilesSection& root = header->rootDirectory;
    if (root.length > kMaxDirectoryBytes) {
        error = "has a root directory of more than " + std::to_string(kMaxDirectoryBytes) + " bytes";
        return nullptr;
    }
    // A root that ends within the first read is cut from it without going back to the file: at
    // offset 127 with 5000 bytes it ends at 5127, below 16384. A root lying further on or running
    // past that takes a second read.
    auto stored = root.offset + root.length <= first->size() ? std::optional(first->substr(root.offset, root.length))
                                                             : readAt(fd.get(), root.offset, root.length, error);
    auto bytes = stored
                     ? uncompressed(std::move(*stored), header->internalCompression, kMaxInflatedDirectoryBytes, error)
                     : std::nullopt;
    // Each step passes a failure on as nothing, with `error` still holding the words of the step
    // that failed; they are wrapped below.
    auto entries = bytes ? readPmtilesDirectory(*bytes, error) : std::nullopt;
    if (!entries) {
        error = "has a broken root directory (" + error + ")";
        return nullptr;
    }
    return std::unique_ptr<PmtilesArchive>(new PmtilesArchive(
        std::move(fd), *header, std::make_shared<const std::vector<PmtilesEntry>>(std::move(*entries))));
}

PmtilesArchive::PmtilesArchive(UniqueFd fd, const PmtilesHeader& header, Directory root)
    : fd_(std::move(fd)), header_(header), root_(std::move(root))
{
}

std::optional<std::string> PmtilesArchive::read(std::uint64_t offset, std::uint64_t length, std::string& error) const
{
    return readAt(fd_.get(), offset, length, error);
}

std::string PmtilesArchive::metadata(std::string& error) const
{
    const PmtilesSection& section = header_.metadata;
    // The same limit holds for the stored bytes and, below, for the inflated ones.
    if (section.length > kMaxMetadataBytes) {
        error = "metadata of more than " + std::to_string(kMaxMetadataBytes) + " bytes";
        return {};
    }
    auto stored = read(section.offset, section.length, error);
    auto bytes =
        stored ? uncompressed(std::move(*stored), header_.internalCompression, kMaxMetadataBytes, error) : std::nullopt;
    // Failure and empty metadata both give an empty string; only `error` tells them apart.
    return bytes.value_or(std::string());
}

PmtilesArchive::Directory PmtilesArchive::leaf(std::uint64_t offset, std::uint32_t length, std::string& error) const
{
    {
        // Held for the search alone, so that a slow read of one leaf does not hold up lookups of
        // others. Two threads may therefore load the same leaf at once; each copy is counted when
        // added and again when dropped.
        std::lock_guard lock(cacheMutex_);
        const auto cached =
            std::find_if(leaves_.begin(), leaves_.end(), [offset](const auto& leaf) { return leaf.first == offset; });
        if (cached != leaves_.end()) {
            // Moves the leaf to the front as the latest used. splice leaves list iterators valid,
            // so `cached` can still be read after it.
            leaves_.splice(leaves_.begin(), leaves_, cached);
            return cached->second;
        }
    }
    const PmtilesSection& section = header_.leafDirectories;
    if (!within(section, offset, length) || length > kMaxDirectoryBytes) {
        error = "a leaf directory beyond its part of the archive";
        return nullptr;
    }
    auto stored = read(section.offset + offset, length, error);
    auto bytes = stored
                     ? uncompressed(std::move(*stored), header_.internalCompression, kMaxInflatedDirectoryBytes, error)
                     : std::nullopt;
    auto entries = bytes ? readPmtilesDirectory(*bytes, error) : std::nullopt;
    if (!entries)
        return nullptr;
    auto directory = std::make_shared<const std::vector<PmtilesEntry>>(std::move(*entries));
    std::lock_guard lock(cacheMutex_);
    leaves_.emplace_front(offset, directory);
    cachedEntries_ += directory->size();
    // Drops the least recently used leaves while there are too many of them or too many entries in
    // all. The one just added stays even if it alone is over the limit. A dropped directory lives
    // on while a lookup still holds it.
    while (leaves_.size() > 1 && (leaves_.size() > kCachedLeaves || cachedEntries_ > kCachedLeafEntries)) {
        cachedEntries_ -= leaves_.back().second->size();
        leaves_.pop_back();
    }
    return directory;
}

Tile PmtilesArchive::stored(TileKey key) const
{
    if (!key.isValid())
        return {};
    const std::uint64_t id = pmtilesTileId(key);
    Directory directory = root_;
    // Depth 0 is the root, so up to kMaxLeafDepth leaves are searched after it. The bound also
    // ends the search when leaves point to each other in a circle.
    for (int depth = 0; depth <= kMaxLeafDepth; ++depth) {
        const PmtilesEntry* found = findPmtilesEntry(*directory, id);
        if (!found)
            return {};
        // Copied, because `found` points into a directory that may be freed when `directory` is
        // set to the next one.
        const PmtilesEntry entry = *found;
        std::string error;
        // A run length of 0 marks a leaf directory, whose offset counts from the leaf section; any
        // other entry is a tile, with its offset counted from the tile data.
        if (entry.runLength == 0) {
            directory = leaf(entry.offset, entry.length, error);
            if (!directory)
                return failed(error);
            continue;
        }
        const PmtilesSection& section = header_.tileData;
        if (!within(section, entry.offset, entry.length) || entry.length > kMaxTileBytes)
            return failed("a tile beyond its part of the archive");
        auto stored = read(section.offset + entry.offset, entry.length, error);
        auto bytes =
            stored ? uncompressed(std::move(*stored), header_.tileCompression, kMaxTileBytes, error) : std::nullopt;
        if (!bytes)
            return failed(error);
        Tile tile;
        tile.status = Tile::Status::Ready;
        // Only the archive's compression is undone; the tile's own format is left for the caller
        // to decode.
        tile.encoded = std::move(*bytes);
        return tile;
    }
    return failed("leaf directories nested deeper than " + std::to_string(kMaxLeafDepth));
}

}  // namespace platform
