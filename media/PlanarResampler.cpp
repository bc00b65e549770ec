/*
 * Hands the drawing to the FFmpeg backend; when none is loaded it returns false and leaves the
 * target untouched.
 */
#include "media/PlanarResampler.h"

#include "media/FfmpegBackend.h"

bool PlanarResampler::draw(const uint8_t* const source[4], const int sourceStride[4], int32_t width,
                           int32_t height, PixelFormat format, bool sourceFullRange, RasterImage& target)
{
    const FfmpegBackend* ffmpeg = FfmpegBackend::loaded();
    return ffmpeg && ffmpeg->draw(source, sourceStride, width, height, format, sourceFullRange, target);
}
