#pragma once

#include "camera/AudioSamples.h"
#include "platform/VideoFrame.h"

#include <memory>
#include <optional>
#include <string>

// An MP4 file of H.264 video, and of AAC audio when an audio format is
// given, written through FFmpeg on the caller's thread. Frames of another
// size are scaled to the movie's. Failures are returned, never thrown; after
// one, every later call fails too.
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

    // None, with `error` set, when the file cannot be created or an encoder
    // is missing or refuses the settings.
    static std::unique_ptr<MovieEncoder> open(const Settings& settings, std::string& error);
    ~MovieEncoder();
    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

    // `seconds` from the movie's start; a time not after the last frame's is
    // moved just after it.
    bool addFrame(const platform::VideoFrame& frame, double seconds);
    // The first buffer is placed at `seconds` from the movie's start (what
    // lies before the start is cut); later ones follow on without a gap.
    // Buffers of another format than the movie's are refused.
    bool addAudio(const AudioSamples& samples, double seconds);
    // Writes what the encoders still hold and closes the file.
    bool finish();

    const std::string& error() const;

private:
    struct Streams;
    explicit MovieEncoder(std::unique_ptr<Streams> streams);

    std::unique_ptr<Streams> streams_;
};
