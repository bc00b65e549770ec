#pragma once

#include "platform/VideoFrame.h"

#include <memory>
#include <mutex>
#include <vector>

// Frames for a stream of results, taken back once every holder has let go,
// so that a steady stream neither allocates nor clears memory per frame.
// Frames may outlive the pool.
class FramePool {
public:
    FramePool();

    // A frame of the size with packed rows and undefined pixels.
    std::shared_ptr<platform::VideoFrame> frameOfSize(int32_t width, int32_t height);

private:
    struct Shelf {
        std::mutex mutex;
        std::vector<std::unique_ptr<platform::VideoFrame>> frames;
    };
    std::shared_ptr<Shelf> shelf_;
};
