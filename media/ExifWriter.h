#pragma once

#include "media/PhotoMetadata.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Puts a photo's metadata into its JPEG's EXIF block (through exiv2): the
// GPS position, altitude, image direction, fix time and accuracy, the local
// time of capture and the description. The GPS tags come from `metadata`
// alone, so a photo without a fix carries none; other tags already in the
// JPEG stay unless one of these replaces them. The picture is not re-encoded.
class ExifWriter {
public:
    // Loads exiv2 now rather than at the first tag written; whether it is
    // there. From any thread, also while another writes tags.
    static bool load();
    // The JPEG with the tags, or none when `jpeg` is not a JPEG or the tags
    // do not fit its EXIF segment.
    static std::optional<std::vector<uint8_t>> write(std::span<const uint8_t> jpeg, const PhotoMetadata& metadata);
    // `jpeg` with every EXIF tag of `source` in place of its own, for a
    // picture encoded again from `source`'s pixels as they were stored, so
    // the orientation tag still holds. `jpeg` itself when `source` has none;
    // none when either is not a JPEG or the tags do not fit.
    static std::optional<std::vector<uint8_t>> copyTags(std::span<const uint8_t> source, std::span<const uint8_t> jpeg);
};
