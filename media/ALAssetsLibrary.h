#pragma once

#include "media/MediaError.h"
#include "media/RasterImage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class AssetCache;

// Stores captures in the local library folder, each with its thumbnail, and
// appends them to the asset cache. A store never replaces an existing item
// and publishes nothing half written. Stores run to completion on the
// calling thread and call their completion once, before returning, with the
// error or none.
class ALAssetsLibrary {
public:
    using Completion = std::function<void(const std::optional<MediaError>& error)>;

    // A store's files are made under this prefix and six letters or digits
    // (platform::DurableFile's temporaries) in the library folder, hidden and
    // without a media suffix, so the listing skips a store in progress.
    static constexpr std::string_view kStagedPrefix = ".staged-";

    explicit ALAssetsLibrary(AssetCache& cache);

    // `orientation` is not used: the stamped JPEG is already upright. The
    // photo is encoded again (and brought to a 568-point screen's size) but
    // keeps every EXIF tag of `data`.
    void saveLocalRepositoryImageData(std::span<const uint8_t> data, int32_t orientation, const Completion& completion);
    // Copies the finished movie (the source stays in place).
    void saveLocalRepositoryVideoAtPath(const std::string& path, const Completion& completion);

    // The whole image at `width` x `height` points or inside it: the ratio
    // follows the longer side of the image (height when square), so the
    // aspect ratio is kept. The result has the main screen's scale.
    static RasterImage imageWithImage(const RasterImage& image, double width, double height);

private:
    AssetCache& cache_;
};
