#pragma once

#include "platform/VideoFrame.h"

// Whatever takes frames from a filter group: the preview, the movie writer.
// Called on the pipeline's processing thread; an implementation returns
// quickly and hands slow work to a thread of its own.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    virtual void newFrame(const platform::SharedFrame& frame) = 0;
};
