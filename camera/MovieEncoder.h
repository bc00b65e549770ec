#pragma once

#include "camera/AudioSamples.h"
#include "platform/VideoFrame.h"

#include <memory>
#include <optional>
#include <string>

// An MP4 file of H.264 video, and of AAC audio when an audio format is
// given, written on the caller's thread by FFmpeg, which the plugin
// movie-ffmpeg brings in on the first movie. Frames of another size are
// scaled to the movie's. Failures are returned, never thrown; after one,
// every later call fails too.
class MovieEncoder {
public:
    struct Settings {
        std::string path;
        int32_t width = 0;
        int32_t height = 0;
        std::optional<AudioFormat> audio;
        // Threads of the video encoder.
        int threads = 2;
    };

    // The entry of the plugin (platform/Plugins.h).
    struct Backend {
        static constexpr const char* kEntryPoint = "fieldcompass_movie_ffmpeg";
        std::unique_ptr<MovieEncoder> (*open)(const Settings& settings, std::string& error);
    };

    // None, with `error` set, when the file cannot be created, an encoder
    // is missing or refuses the settings, or the plugin cannot be loaded.
    static std::unique_ptr<MovieEncoder> open(const Settings& settings, std::string& error);
    virtual ~MovieEncoder() = default;

    // `seconds` from the movie's start; a time not after the last frame's is
    // moved just after it.
    virtual bool addFrame(const platform::VideoFrame& frame, double seconds) = 0;
    // The first buffer is placed at `seconds` from the movie's start (what
    // lies before the start is cut); later ones follow on without a gap.
    // Buffers of another format than the movie's are refused.
    virtual bool addAudio(const AudioSamples& samples, double seconds) = 0;
    // Writes what the encoders still hold and closes the file.
    virtual bool finish() = 0;

    virtual const std::string& error() const = 0;
};
