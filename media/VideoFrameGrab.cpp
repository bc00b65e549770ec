/*
 * Passes each grab to the FFmpeg backend and gives none when it is not loaded; the short overload
 * uses default limits and cannot be stopped.
 */
#include "media/VideoFrameGrab.h"

#include "media/FfmpegBackend.h"

std::optional<RasterImage> VideoFrameGrab::keyFrameNear(const std::string& path, double seconds)
{
    return keyFrameNear(path, seconds, Limits{});
}

std::optional<RasterImage> VideoFrameGrab::keyFrameNear(const std::string& path, double seconds, const Limits& limits,
                                                        std::stop_token stop)
{
    const FfmpegBackend* ffmpeg = FfmpegBackend::loaded();
    return ffmpeg ? ffmpeg->keyFrameNear(path, seconds, limits, std::move(stop)) : std::nullopt;
}
