#pragma once

#include "media/PhotoMetadata.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The entry of the plugin media-exiv2 (platform/Plugins.h), which does the
// work of ExifWriter.
struct ExifBackend {
    static constexpr const char* kEntryPoint = "fieldcompass_media_exiv2";

    std::optional<std::vector<uint8_t>> (*write)(std::span<const uint8_t> jpeg, const PhotoMetadata& metadata);
    std::optional<std::vector<uint8_t>> (*copyTags)(std::span<const uint8_t> source, std::span<const uint8_t> jpeg);
};
