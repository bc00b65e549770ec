/*
 * Turns the inflated bytes of a directory into entries ordered by tile id, and looks a tile up
 * among them. The bytes hold columns rather than records: the ids, then the runs, the lengths and
 * the offsets, so decoding makes four passes over one reader that never steps back. Broken input
 * ends in an error text and no entries. The lookup's binary search rests on the strictly rising
 * ids that decoding enforces.
 */
#include "platform/tiles/vector/PmtilesDirectory.h"

#include <protozero/exception.hpp>
#include <protozero/varint.hpp>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// Reads the varints in turn; any read past the end, or of a varint too
// long, marks it failed and yields 0.
class Varints {
public:
    explicit Varints(std::string_view bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    std::uint64_t next()
    {
        // A failure sticks, so a whole pass can run and the caller need ask only once at its end.
        if (failed_)
            return 0;
        try {
            return protozero::decode_varint(&at_, end_);
        } catch (const protozero::exception&) {
            failed_ = true;
            return 0;
        }
    }
    bool failed() const { return failed_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - at_); }

private:
    const char* at_;
    const char* end_;
    bool failed_ = false;
};

constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::optional<std::vector<PmtilesEntry>> readPmtilesDirectory(std::string_view bytes, std::string& error)
{
    Varints varints(bytes);
    const std::uint64_t count = varints.next();
    // Each entry takes four varints of at least a byte each.
    if (varints.failed() || count > kMaxPmtilesDirectoryEntries || count > varints.left() / 4) {
        error = "a directory of more entries than it can hold";
        return std::nullopt;
    }
    std::vector<PmtilesEntry> entries(count);
    std::uint64_t id = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint64_t delta = varints.next();
        // Only the first id may have a delta of 0, which keeps ids unique: deltas 5, 1, 3 give ids
        // 5, 6, 9.
        if ((i > 0 && delta == 0) || delta > std::numeric_limits<std::uint64_t>::max() - id) {
            error = "a directory with its tile ids out of order";
            return std::nullopt;
        }
        id += delta;
        entries[i].tileId = id;
    }
    bool fits = true;
    for (auto& entry : entries) {
        const std::uint64_t run = varints.next();
        fits = fits && run <= kMax32;
        entry.runLength = static_cast<std::uint32_t>(std::min(run, kMax32));
    }
    for (auto& entry : entries) {
        const std::uint64_t length = varints.next();
        fits = fits && length > 0 && length <= kMax32;
        entry.length = static_cast<std::uint32_t>(std::min(length, kMax32));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint64_t stored = varints.next();
        // A first entry stored as 1 with length 100 lies at 0, and a 0 next puts the second at
        // 100. The first has none before it, so a 0 there clears `fits`.
        if (stored == 0 && i > 0) {
            const PmtilesEntry& before = entries[i - 1];
            fits = fits && before.offset <= std::numeric_limits<std::uint64_t>::max() - before.length;
            entries[i].offset = before.offset + before.length;
        } else {
            fits = fits && stored > 0;
            entries[i].offset = stored - 1;
        }
    }
    // Asked before `fits`, since the zeros of a failed read clear that too and would give the
    // wrong reason.
    if (varints.failed()) {
        error = "a directory cut short";
        return std::nullopt;
    }
    if (!fits) {
        error = "a directory entry of a length, run or offset out of range";
        return std::nullopt;
    }
    return entries;
}

const PmtilesEntry* findPmtilesEntry(std::span<const PmtilesEntry> entries, std::uint64_t tileId)
{
    const auto after = std::upper_bound(entries.begin(), entries.end(), tileId,
                                        [](std::uint64_t id, const PmtilesEntry& entry) { return id < entry.tileId; });
    if (after == entries.begin())
        return nullptr;
    // With entries at 5 (run 3) and 10 (run 1), id 7 finds the first, as 7 - 5 < 3, and id 8 finds
    // nothing. A leaf is returned however far the id lies past its start.
    const PmtilesEntry& entry = *(after - 1);
    if (entry.runLength == 0 || tileId - entry.tileId < entry.runLength)
        return &entry;
    return nullptr;
}

}  // namespace platform
