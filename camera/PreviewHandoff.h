#pragma once

#include "camera/FrameTarget.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <memory>

// Carries frames from the processing thread to a view on the main run loop
// through a single slot: a frame that arrives before the view took the last
// one replaces it. So a slow view sees fewer frames, while the sender never
// waits and no more than one frame waits for the view.
class PreviewHandoff : public FrameTarget {
public:
    // `view` gets the frames on `loop`'s thread and must outlive this object.
    PreviewHandoff(platform::RunLoop& loop, FrameTarget& view);
    // On the loop's thread: a frame still waiting is not shown.
    ~PreviewHandoff() override;
    PreviewHandoff(const PreviewHandoff&) = delete;
    PreviewHandoff& operator=(const PreviewHandoff&) = delete;

    void newFrame(const platform::SharedFrame& frame) override;

    // Frames replaced before the view took them.
    uint64_t droppedFrames() const;

private:
    struct Slot;

    platform::RunLoop& loop_;
    std::shared_ptr<Slot> slot_;
};
