/*
 * Makes JPEG thumbnails: photos are scaled first, while movie frames are coded at the size they
 * are grabbed.
 */
#include "media/Thumbnails.h"

#include "media/ImageScaler.h"
#include "media/JpegCodec.h"
#include "media/VideoFrameGrab.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kThumbnailQuality = 20;
constexpr float kThumbnailSide = 150.0f;
constexpr double kVideoThumbnailSeconds = 1.0;

}  // namespace

std::optional<std::vector<uint8_t>> Thumbnails::ofImage(const RasterImage& image)
{
    // An empty image would make the division below one by zero.
    if (image.isEmpty())
        return std::nullopt;
    // The division in single precision, as the platform's own thumbnails.
    const float factor = kThumbnailSide / float(std::max(image.width(), image.height()));
    // 4000 x 2000 points give a factor of 0.0375 and 150 x 75 pixels. A 10000 x 10 strip gets a
    // height of 1, not 0, which the scaler would refuse. Images under 150 points are enlarged.
    const auto side = [factor](double points) { return int32_t(std::max(1L, std::lround(float(points) * factor))); };
    const std::optional<RasterImage> thumbnail =
        ImageScaler::scale(image, side(image.width()), side(image.height()), 1);
    if (!thumbnail)
        return std::nullopt;
    return JpegCodec::encode(*thumbnail, kThumbnailQuality);
}

std::optional<std::vector<uint8_t>> Thumbnails::ofMovie(const std::string& path)
{
    const std::optional<RasterImage> frame = VideoFrameGrab::keyFrameNear(path, kVideoThumbnailSeconds);
    return frame ? JpegCodec::encode(*frame, kThumbnailQuality) : std::nullopt;
}
