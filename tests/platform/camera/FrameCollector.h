#pragma once

#include "platform/CameraSource.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace testsupport {

// Keeps the frames a source hands over on its own thread, for the test's
// thread to wait on.
class FrameCollector {
public:
    platform::CameraSource::FrameHandler handler()
    {
        return [this](const platform::SharedFrame& frame) {
            {
                std::lock_guard lock(mutex_);
                frames_.push_back(frame);
            }
            arrived_.notify_all();
        };
    }

    // Whether `count` frames have arrived within a generous real-time bound.
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return frames_.size() >= count; });
    }

    // The first frame taken at `time`, waited for as above; none if it did not come.
    platform::SharedFrame waitForFrameAt(platform::RunLoop::TimePoint time)
    {
        std::unique_lock lock(mutex_);
        platform::SharedFrame found;
        arrived_.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const auto& frame : frames_)
                if (frame->time == time)
                    found = frame;
            return found != nullptr;
        });
        return found;
    }

    std::vector<platform::SharedFrame> frames() const
    {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    std::size_t count() const { return frames().size(); }

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<platform::SharedFrame> frames_;
};

// Mean of the frame's red, green and blue.
inline double meanLevel(const platform::VideoFrame& frame)
{
    double sum = 0;
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += frame.row(y)[x * 4 + c];
    return sum / (3.0 * frame.width * frame.height);
}

}  // namespace testsupport
