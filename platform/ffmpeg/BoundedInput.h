#pragma once

#include "platform/UniqueFd.h"
#include "platform/ffmpeg/FfmpegPointers.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <stop_token>
#include <string>

namespace platform::ffmpeg {

// An untrusted file opened for FFmpeg's demuxers, with every wait bounded.
// Only a regular file (after links) is opened, without blocking, and the
// descriptor checked is the one read, so a FIFO or a device put in its place
// is never waited on. Reads end at the size the file had when it was opened
// (a growing file cannot keep a pass going) and once the byte budget is
// spent. FFmpeg's calls on it give up, with AVERROR_EXIT, once the deadline
// has passed or a stop is requested, so a stop never waits for a deadline.
//
// Used from one thread at a time; the stop may be requested from any.
class BoundedInput {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        // Until the deadline of opening.
        Clock::duration time = std::chrono::seconds(10);
        // Read in all, however often the demuxer seeks back.
        int64_t bytes = std::numeric_limits<int64_t>::max();
        // What guessing the container and its streams may read.
        int64_t probeBytes = 5'000'000;
    };

    // The container opened and its streams found; none, and why in `error`,
    // when the path is no regular file, holds nothing FFmpeg can read, or
    // the limits ran out or `stop` came first.
    static std::unique_ptr<BoundedInput> open(const std::string& path, const Limits& limits, std::stop_token stop,
                                              std::string& error);
    BoundedInput(const BoundedInput&) = delete;
    BoundedInput& operator=(const BoundedInput&) = delete;

    AVFormatContext* format() const { return format_.get(); }

    // The next piece of work may take `time` from now, and ends at `stop`.
    void rearm(Clock::duration time, std::stop_token stop);
    // The deadline has passed or the stop was requested.
    bool interrupted() const;
    bool stopRequested() const { return stop_.stop_requested(); }

private:
    BoundedInput(UniqueFd descriptor, int64_t size, const Limits& limits, std::stop_token stop);
    bool attach(const std::string& path, const Limits& limits, std::string& error);

    static int interruptedCallback(void* opaque);
    static int read(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    UniqueFd descriptor_;
    int64_t size_;
    int64_t position_ = 0;
    int64_t bytesLeft_;
    Clock::time_point deadline_;
    std::stop_token stop_;
    // Members go in reverse: the container before the I/O context it reads
    // through, and that before the file.
    Io io_;
    Input format_;
};

}  // namespace platform::ffmpeg
