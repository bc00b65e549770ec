/*
 * Hands out the encoder's open function through an unmangled C symbol.
 */
#include "camera/ffmpeg/FfmpegMovieEncoder.h"

namespace {

const MovieEncoder::Backend backend{ffmpegmovie::open};

}  // namespace

extern "C" const void* fieldcompass_movie_ffmpeg() { return &backend; }
