#pragma once

#include "platform/RunLoop.h"
#include "platform/VideoFrame.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace platform {

// The pictures of a movie file in order, from the start again after the
// last, as RGBA, through FFmpeg. Untrusted input, read through
// platform/ffmpeg/BoundedInput: opening and each picture have a deadline
// and a packet budget.
class MovieDecoder {
public:
    struct Limits {
        std::chrono::steady_clock::duration openTime = std::chrono::seconds(10);
        std::chrono::steady_clock::duration frameTime = std::chrono::seconds(2);
        int64_t probeBytes = int64_t(16) << 20;
        int32_t maxPackets = 2000;  // read for one picture
    };

    // None, and why in `error`, when the path is no regular file or holds
    // no decodable video.
    static std::unique_ptr<MovieDecoder> open(const std::string& path, std::string& error);
    static std::unique_ptr<MovieDecoder> open(const std::string& path, const Limits& limits, std::string& error);
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Pictures come scaled down to fit within `longSide` x `shortSide`
    // either way round, in the movie's shape, so that a huge movie costs
    // the pipeline no more than the size it asked for; a movie that fits
    // comes at its own size, as it does before any call. From any thread;
    // the next picture has the new size.
    void fitWithin(int32_t longSide, int32_t shortSide);
    // Of the pictures given.
    int32_t width() const;
    int32_t height() const;
    // Between two pictures, after the movie's frame rate (1/30 s if unknown).
    RunLoop::Duration frameInterval() const;

    // The next picture; none, and why in `error`, when none came within
    // the limits (a damaged file, a whole pass without a picture) or `stop`
    // was requested, which ends the wait at once. After a stop the next
    // call goes on, possibly from the movie's start.
    std::optional<VideoFrame> next(std::stop_token stop, std::string& error);

private:
    struct State;
    explicit MovieDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
