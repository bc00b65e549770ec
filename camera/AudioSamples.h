#pragma once

#include "platform/RunLoop.h"

#include <cstdint>
#include <vector>

// The shape of a stream of microphone samples.
struct AudioFormat {
    int32_t sampleRate = 0;  // per second
    int32_t channels = 0;

    bool operator==(const AudioFormat&) const = default;
};

// One buffer of microphone samples: `samples` holds frames of `channels`
// values each, interleaved, from −1 to 1; `time` is when its first frame
// was taken, on the main run loop's clock (the clock of the video frames).
struct AudioSamples {
    AudioFormat format;
    std::vector<float> samples;
    platform::RunLoop::TimePoint time{};
};
