/*
 * Loads the FFmpeg plugin and lets its entry open the movie; a failed load gives null and a
 * message.
 */
#include "camera/MovieEncoder.h"

#include "platform/Plugins.h"

std::unique_ptr<MovieEncoder> MovieEncoder::open(const Settings& settings, std::string& error)
{
    const Backend* ffmpeg = platform::loadPlugin<Backend>("movie-ffmpeg");
    if (!ffmpeg) {
        error = "the movie encoder is not installed";
        return nullptr;
    }
    return ffmpeg->open(settings, error);
}
