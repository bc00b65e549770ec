#include "media/ExifWriter.h"

#include "media/ExifBackend.h"
#include "platform/Plugins.h"

std::optional<std::vector<uint8_t>> ExifWriter::write(std::span<const uint8_t> jpeg, const PhotoMetadata& metadata)
{
    const ExifBackend* exiv2 = platform::loadPlugin<ExifBackend>("media-exiv2");
    return exiv2 ? exiv2->write(jpeg, metadata) : std::nullopt;
}
