/*
 * Picks and opens a container's video decoder, and sets up swscale to turn its frames into RGB.
 * The two range helpers serve rgbScaler(), which passes swscale a plain pixel format and the range
 * separately.
 */
#include "platform/ffmpeg/VideoStream.h"

namespace platform::ffmpeg {

std::optional<VideoStream> openVideoStream(AVFormatContext& input, std::string& error)
{
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) {
        error = "no video";
        return std::nullopt;
    }
    VideoStream video{input.streams[index], Codec(avcodec_alloc_context3(decoder))};
    // The stream's parameters must be in the context before the decoder opens. On failure `video`
    // frees the context.
    if (!video.codec || avcodec_parameters_to_context(video.codec.get(), video.stream->codecpar) < 0 ||
        avcodec_open2(video.codec.get(), decoder, nullptr) < 0) {
        error = "the video does not decode";
        return std::nullopt;
    }
    return video;
}

AVPixelFormat withoutFullRangeAlias(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    default:
        return format;
    }
}

bool sourceIsFullRange(const AVFrame& frame)
{
    // YUVJ420P counts as full range whatever color_range says; YUV420P does only with
    // AVCOL_RANGE_JPEG.
    const auto format = AVPixelFormat(frame.format);
    return withoutFullRangeAlias(format) != format || frame.color_range == AVCOL_RANGE_JPEG;
}

Scaler rgbScaler(Scaler cached, const AVFrame& frame, int width, int height, AVPixelFormat target, int flags)
{
    // swscale either returns the cached context or frees it and makes another, so ownership is
    // released to it first.
    Scaler scaler(sws_getCachedContext(cached.release(), frame.width, frame.height,
                                       withoutFullRangeAlias(AVPixelFormat(frame.format)), width, height, target, flags,
                                       nullptr, nullptr, nullptr));
    if (!scaler)
        return nullptr;
    const int* coefficients =
        sws_getCoefficients(frame.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame.colorspace);
    // Set on every call, because the cache is matched without regard to the frame's matrix or
    // range. The output is full range; 1 << 16 is 1.0 in 16.16 fixed point, leaving contrast and
    // saturation unchanged.
    sws_setColorspaceDetails(scaler.get(), coefficients, sourceIsFullRange(frame) ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    return scaler;
}

}  // namespace platform::ffmpeg
