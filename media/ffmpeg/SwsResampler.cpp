/*
 * Scales and converts a picture into the three planes of a RasterImage made by the caller, whose
 * own dimensions set the output size.
 */
#include "media/ffmpeg/FfmpegMedia.h"
#include "platform/ffmpeg/FfmpegPointers.h"

namespace ffmpeg {

bool drawPlanar(const uint8_t* const source[4], const int sourceStride[4], int32_t width, int32_t height,
                AVPixelFormat format, bool sourceFullRange, RasterImage& target)
{
    if (width <= 0 || height <= 0 || !target.isWellFormed())
        return false;
    platform::ffmpeg::Scaler context(sws_getContext(width, height, format, target.pixelWidth, target.pixelHeight,
                                                    AV_PIX_FMT_YUV420P, SWS_AREA, nullptr, nullptr, nullptr));
    if (!context)
        return false;
    // JPEG codes colour as full-range BT.601.
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    // The second range flag asks for full-range output whatever the source has. Brightness 0 with
    // contrast and saturation at 1 << 16, which is 1.0 in 16.16 fixed point, leaves the tones
    // unchanged.
    sws_setColorspaceDetails(context.get(), bt601, sourceFullRange ? 1 : 0, bt601, 1, 0, 1 << 16, 1 << 16);
    uint8_t* planes[4] = {target.plane(0), target.plane(1), target.plane(2), nullptr};
    const int strides[4] = {target.stride(0), target.stride(1), target.stride(2), 0};
    return sws_scale(context.get(), source, sourceStride, 0, height, planes, strides) == target.pixelHeight;
}

}  // namespace ffmpeg
