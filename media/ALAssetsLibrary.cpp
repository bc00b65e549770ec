/*
 * Turns captures into library items by staging files first and naming them last. A photo is
 * decoded, fitted, encoded and tagged in memory before it and its thumbnail are staged; a movie is
 * staged as a copy, with a thumbnail made from the source. Both stores then take a time-stamped
 * name through publishUnderFreeStamp, add it to the asset cache and publish the thumbnail beside
 * it. A failure before the item has its name leaves through finish with the cache untouched.
 */
#include "media/ALAssetsLibrary.h"

#include "media/AssetCache.h"
#include "media/ExifWriter.h"
#include "media/HKFileUtility.h"
#include "media/ImageScaler.h"
#include "media/JpegCodec.h"
#include "media/Thumbnails.h"
#include "platform/DurableFile.h"
#include "platform/Log.h"
#include "platform/SharedServices.h"
#include "units/PrintfFormat.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using platform::DurableFile;

constexpr int kPhotoQuality = 100;
constexpr double kSmallScreenHeight = 568;
// Stamps tried, a microsecond apart, before a store gives up on a name.
constexpr int kStampAttempts = 1000;

MediaError makeError(MediaErrorCode code, std::string description)
{
    return MediaError{kMediaErrorDomain, code, std::move(description)};
}

// Joins the failed step and the system's reason, as in "The photo could not be written: No space
// left on device".
MediaError fileError(MediaErrorCode code, std::string_view what, const std::error_code& reason)
{
    return makeError(code, std::string(what) + ": " + reason.message());
}

// Callers may pass no completion; calling an empty std::function would throw.
void finish(const ALAssetsLibrary::Completion& completion, const std::optional<MediaError>& error)
{
    if (completion)
        completion(error);
}

int64_t microsecondsNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(platform::sharedServices().now().time_since_epoch()).count();
}

// "/<seconds>.<six digits><suffix>", the seconds since 1970 of `stamp`.
std::string stampedName(int64_t stamp, std::string_view suffix)
{
    // Negating in unsigned arithmetic also covers the smallest int64_t, where -stamp would
    // overflow. A stamp of -1500000 has the magnitude 1500000 and gives "/-1.500000".
    const uint64_t magnitude = stamp < 0 ? uint64_t(0) - uint64_t(stamp) : uint64_t(stamp);
    char text[48];
    // The padding to six digits matters: 1700000000000042 becomes "/1700000000.000042", and
    // storingTime in the asset cache accepts no other width.
    std::snprintf(text, sizeof text, "/%s%" PRIu64 ".%06" PRIu64, stamp < 0 ? "-" : "", magnitude / 1000000,
                  magnitude % 1000000);
    return std::string(text).append(suffix);
}

// Publishes under the first free name from `stamp` on, moving the stamp on
// by a microsecond per taken name, so an existing item is never replaced.
std::optional<std::string> publishUnderFreeStamp(DurableFile& staged, const std::string& folder, int64_t stamp,
                                                 std::string_view suffix, std::error_code& error)
{
    for (int attempt = 0; attempt < kStampAttempts; ++attempt, ++stamp) {
        std::string path = folder + stampedName(stamp, suffix);
        error = staged.publish(path, DurableFile::Publish::OnlyIfFree);
        if (!error)
            return path;
        // Only a taken name is worth another stamp. Any other failure ends the search at once and
        // stays in `error` for the caller.
        if (error != std::errc::file_exists)
            return std::nullopt;
    }
    // When every stamp was taken, `error` still holds file_exists from the last attempt, so the
    // caller has a reason to report.
    return std::nullopt;
}

// On a screen 568 points high the photo is brought to the screen's size.
RasterImage fitToScreen(RasterImage image)
{
    const platform::Screen screen = platform::sharedServices().screen;
    if (screen.heightPoints != kSmallScreenHeight)
        return image;
    // A portrait image gets the screen upright, a landscape or square one the screen turned. On a
    // 320 x 568 screen a square image is bounded by 568 x 320 and, as its height sets the ratio,
    // ends 320 points wide and high.
    if (image.width() < image.height())
        return ALAssetsLibrary::imageWithImage(image, screen.widthPoints, screen.heightPoints);
    return ALAssetsLibrary::imageWithImage(image, screen.heightPoints, screen.widthPoints);
}

// A movie that cannot be read gets no thumbnail; its copy is stored all the same.
std::optional<DurableFile> stageVideoThumbnail(const std::string& movie, const std::string& folder)
{
    const std::optional<std::vector<uint8_t>> thumbnail = Thumbnails::ofMovie(movie);
    if (!thumbnail)
        return std::nullopt;
    // The reason is dropped because an empty result already tells the caller to go on without a
    // thumbnail.
    std::error_code ignored;
    return DurableFile::holding(folder, ALAssetsLibrary::kStagedPrefix, *thumbnail, DurableFile::Sync::Lazily, ignored);
}

// The photo encoded again, with the tags of the data it came from: decoding
// leaves the pixels as they were stored, so the orientation tag still holds.
std::optional<std::vector<uint8_t>> encodePhoto(const RasterImage& image, std::span<const uint8_t> data)
{
    std::optional<std::vector<uint8_t>> photo = JpegCodec::encode(image, kPhotoQuality);
    if (!photo)
        return std::nullopt;
    // Losing the tags is no reason to lose the photo: when they cannot be copied, which includes a
    // missing exiv2 plugin, the untagged JPEG is stored.
    if (std::optional<std::vector<uint8_t>> tagged = ExifWriter::copyTags(data, *photo))
        return tagged;
    platform::log("The photo's tags could not be kept");
    return photo;
}

void logSize(const RasterImage& image)
{
    platform::log("w = " + PrintfFormat::fixed(image.width(), 1) + "   h = " + PrintfFormat::fixed(image.height(), 1));
}

}  // namespace

// Only a reference is kept, so the cache must outlive this object.
ALAssetsLibrary::ALAssetsLibrary(AssetCache& cache) : cache_(cache) {}

void ALAssetsLibrary::saveLocalRepositoryImageData(std::span<const uint8_t> data, int32_t /*orientation*/,
                                                   const Completion& completion)
{
    // Kept apart from the later `error`: if the folder could not be made, staging fails too, and
    // the folder's own reason is the one to report.
    std::error_code folderError;
    const std::string folder = HKFileUtility::getLocalLibraryPath(folderError);
    // Taken before the slow decoding and encoding, so the name carries the time the store began.
    const int64_t stamp = microsecondsNow();

    std::optional<RasterImage> decoded = JpegCodec::decode(data);
    if (!decoded)
        return finish(completion, makeError(kMediaErrorUnreadableImage, "The photo data is not a readable JPEG image"));
    const RasterImage image = fitToScreen(std::move(*decoded));
    logSize(image);

    const std::optional<std::vector<uint8_t>> photo = encodePhoto(image, data);
    // Without a photo there is no thumbnail either, so the one check below covers both, and past
    // it `photo` holds a value.
    const std::optional<std::vector<uint8_t>> thumbnail = photo ? Thumbnails::ofImage(image) : std::nullopt;
    if (!thumbnail)
        return finish(completion, makeError(kMediaErrorEncodingFailed, "The photo could not be encoded"));

    std::error_code error;
    // Each step runs only if the one before it succeeded, so `error` keeps the reason of the first
    // failure.
    std::optional<DurableFile> stagedPhoto =
        DurableFile::holding(folder, kStagedPrefix, *photo, DurableFile::Sync::ToDisk, error);
    std::optional<DurableFile> stagedThumbnail =
        stagedPhoto ? DurableFile::holding(folder, kStagedPrefix, *thumbnail, DurableFile::Sync::Lazily, error)
                    : std::nullopt;
    const std::optional<std::string> path =
        stagedThumbnail ? publishUnderFreeStamp(*stagedPhoto, folder, stamp, ".jpeg", error) : std::nullopt;
    if (!path)
        return finish(completion, fileError(kMediaErrorWriteFailed, "The photo could not be written",
                                            folderError ? folderError : error));

    cache_.addPathToAssetPaths(*path);
    // The result is not looked at: the photo is already stored and listed, so a missing thumbnail
    // does not fail the store.
    stagedThumbnail->publish(*path + ".thumb", DurableFile::Publish::Replacing);
    finish(completion, std::nullopt);
}

void ALAssetsLibrary::saveLocalRepositoryVideoAtPath(const std::string& path, const Completion& completion)
{
    std::error_code folderError;
    const std::string folder = HKFileUtility::getLocalLibraryPath(folderError);
    const int64_t stamp = microsecondsNow();

    std::error_code error;
    std::optional<DurableFile> copy = DurableFile::copyOf(folder, kStagedPrefix, path, error);
    if (!copy)
        return finish(completion, fileError(kMediaErrorCopyFailed, "The movie could not be copied",
                                            folderError ? folderError : error));

    // Prepared before the copy is published, so the two appear close together.
    std::optional<DurableFile> stagedThumbnail = stageVideoThumbnail(path, folder);

    const std::optional<std::string> destination = publishUnderFreeStamp(*copy, folder, stamp, ".m4v", error);
    if (!destination)
        return finish(completion, fileError(kMediaErrorCopyFailed, "The movie could not be copied", error));

    cache_.addPathToAssetPaths(*destination);
    if (stagedThumbnail)
        stagedThumbnail->publish(*destination + ".thumb", DurableFile::Publish::Replacing);
    finish(completion, std::nullopt);
}

RasterImage ALAssetsLibrary::imageWithImage(const RasterImage& image, double width, double height)
{
    // An empty image could have a side of zero, which the ratio would divide by.
    if (image.isEmpty())
        return {};
    // A 4000 x 2000 image with a target of 568 x 320 gets 568 / 4000 = 0.142 and becomes 568 x 284
    // points, or 1136 x 568 pixels on a screen of scale 2.
    const double ratio = image.width() > image.height() ? width / image.width() : height / image.height();
    const double scale = platform::sharedServices().screen.scale;
    // Absurd targets end as sizes that the scaler refuses.
    const auto pixels = [ratio, scale](double points) {
        // Clamped before rounding, since 1e9 still fits an int32_t while a larger product might
        // not.
        return int32_t(std::lround(std::clamp(points * ratio * scale, -1.0, 1e9)));
    };
    return ImageScaler::scale(image, pixels(image.width()), pixels(image.height()), scale).value_or(RasterImage{});
}
