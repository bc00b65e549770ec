/*
 * Fetches the function table behind PlanarResampler and VideoFrameGrab.
 */
#include "media/FfmpegBackend.h"

#include "platform/Plugins.h"

const FfmpegBackend* FfmpegBackend::loaded() { return platform::loadPlugin<FfmpegBackend>("media-ffmpeg"); }
