#pragma once

#include "platform/ffmpeg/FfmpegPointers.h"

#include <optional>
#include <string>

namespace platform::ffmpeg {

// The video stream FFmpeg rates best in an opened container, with its
// decoder opened.
struct VideoStream {
    AVStream* stream = nullptr;
    Codec codec;
};

// None, and why in `error`, when the container holds no video or its
// decoder does not open. The decoder runs on the caller's thread alone,
// so it holds no pictures for threads of its own.
std::optional<VideoStream> openVideoStream(AVFormatContext& input, std::string& error);

// The old full-range pixel formats as their plain forms; the range is then
// told by the frame's colour range (see sourceIsFullRange).
AVPixelFormat withoutFullRangeAlias(AVPixelFormat format);
bool sourceIsFullRange(const AVFrame& frame);

// A scaler from pictures such as `frame` to `width` x `height` of `target`
// (an RGB format), `cached` reused when it fits; it undoes the frame's own
// colour matrix and range. None when swscale cannot convert them.
Scaler rgbScaler(Scaler cached, const AVFrame& frame, int width, int height, AVPixelFormat target, int flags);

}  // namespace platform::ffmpeg
