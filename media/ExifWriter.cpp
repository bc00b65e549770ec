/*
 * Passes each call on to the media-exiv2 plugin, asking for it every time; without it load answers
 * false and both tagging methods give none, just as they do for a JPEG the plugin refuses.
 */
#include "media/ExifWriter.h"

#include "media/ExifBackend.h"
#include "platform/Plugins.h"

namespace {

const ExifBackend* exiv2() { return platform::loadPlugin<ExifBackend>("media-exiv2"); }

}  // namespace

bool ExifWriter::load() { return exiv2() != nullptr; }

std::optional<std::vector<uint8_t>> ExifWriter::write(std::span<const uint8_t> jpeg, const PhotoMetadata& metadata)
{
    const ExifBackend* backend = exiv2();
    return backend ? backend->write(jpeg, metadata) : std::nullopt;
}

std::optional<std::vector<uint8_t>> ExifWriter::copyTags(std::span<const uint8_t> source, std::span<const uint8_t> jpeg)
{
    const ExifBackend* backend = exiv2();
    return backend ? backend->copyTags(source, jpeg) : std::nullopt;
}
