#pragma once

#include "camera/MovieEncoder.h"

#include <memory>
#include <string>

// MovieEncoder through FFmpeg, behind the plugin movie-ffmpeg.
namespace ffmpegmovie {

std::unique_ptr<MovieEncoder> open(const MovieEncoder::Settings& settings, std::string& error);

}  // namespace ffmpegmovie
