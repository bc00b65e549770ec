// Any bytes as a PMTiles header and as a directory: read or refused, and a
// directory read is in tile id order with every lookup answered from it.
#include "platform/tiles/vector/PmtilesDirectory.h"
#include "platform/tiles/vector/PmtilesHeader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto header = platform::readPmtilesHeader(bytes, size, error)) {
        for (const auto& part : {header->rootDirectory, header->metadata, header->leafDirectories, header->tileData})
            if (part.offset > size || part.length > size - part.offset)
                __builtin_trap();
    }
    const auto entries = platform::readPmtilesDirectory(bytes, error);
    if (!entries)
        return 0;
    for (std::size_t i = 1; i < entries->size(); ++i)
        if ((*entries)[i].tileId <= (*entries)[i - 1].tileId)
            __builtin_trap();
    for (const auto& entry : *entries) {
        for (const std::uint64_t id : {entry.tileId, entry.tileId + entry.runLength, entry.tileId - 1}) {
            const platform::PmtilesEntry* found = platform::findPmtilesEntry(*entries, id);
            if (found && (found->tileId > id || (found->runLength > 0 && id - found->tileId >= found->runLength)))
                __builtin_trap();
        }
    }
    return 0;
}
