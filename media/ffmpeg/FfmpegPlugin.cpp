/*
 * Exports keyFrameNear to the host in a static table, through one C-linkage entry.
 */
#include "media/FfmpegBackend.h"
#include "media/ffmpeg/FfmpegMedia.h"

namespace {

const FfmpegBackend backend{ffmpeg::keyFrameNear};

}  // namespace

extern "C" const void* fieldcompass_media_ffmpeg() { return &backend; }
