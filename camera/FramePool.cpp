#include "camera/FramePool.h"

namespace {

// Enough for what a steady stream has in flight (the preview's frame, the
// encoder's, the one in the making); frames of a burst beyond it are freed.
constexpr std::size_t kKept = 4;

}  // namespace

FramePool::FramePool() : shelf_(std::make_shared<Shelf>()) {}

std::shared_ptr<platform::VideoFrame> FramePool::frameOfSize(int32_t width, int32_t height)
{
    std::unique_ptr<platform::VideoFrame> frame;
    {
        std::lock_guard lock(shelf_->mutex);
        auto& frames = shelf_->frames;
        for (auto it = frames.begin(); it != frames.end(); ++it)
            if ((*it)->width == width && (*it)->height == height) {
                frame = std::move(*it);
                frames.erase(it);
                break;
            }
    }
    if (!frame) {
        frame = std::make_unique<platform::VideoFrame>();
        frame->width = width;
        frame->height = height;
        frame->stride = 4 * width;
        frame->pixels.resize(std::size_t(frame->stride) * std::size_t(height));
    }
    return {frame.release(), [shelf = shelf_](platform::VideoFrame* returned) {
                std::unique_ptr<platform::VideoFrame> owned(returned);
                std::lock_guard lock(shelf->mutex);
                if (shelf->frames.size() < kKept)
                    shelf->frames.push_back(std::move(owned));
            }};
}
