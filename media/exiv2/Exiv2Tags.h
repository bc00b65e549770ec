#pragma once

#include "media/PhotoMetadata.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// ExifWriter's work through exiv2, behind the plugin media-exiv2
// (media/ExifBackend.h); ExifWriter states the contract.
namespace exiv2tags {

std::optional<std::vector<uint8_t>> write(std::span<const uint8_t> jpeg, const PhotoMetadata& metadata);
std::optional<std::vector<uint8_t>> copyTags(std::span<const uint8_t> source, std::span<const uint8_t> jpeg);

}  // namespace exiv2tags
