#pragma once

#include "camera/AudioSamples.h"
#include "camera/MovieWriter.h"
#include "platform/AudioSource.h"
#include "platform/RunLoop.h"

#include <memory>

// The microphone as a movie writer's sound: each chunk of the audio source
// becomes the writer's samples, stamped on the main loop's clock with the
// time its first frame was taken (its arrival less its length), which is
// the clock the camera frames carry. Made and destroyed on the main loop.
class MicrophoneFeed {
public:
    // Starts `source` into `writer`.
    MicrophoneFeed(std::unique_ptr<platform::AudioSource> source, const platform::RunLoop& clock,
                   std::shared_ptr<MovieWriter> writer);
    // Stops the source: no chunk reaches the writer afterwards.
    ~MicrophoneFeed();
    MicrophoneFeed(const MicrophoneFeed&) = delete;
    MicrophoneFeed& operator=(const MicrophoneFeed&) = delete;

    static AudioFormat formatOf(const platform::AudioSource& source);
    // None for a chunk without frames or without a rate.
    static std::optional<AudioSamples> samplesOf(const platform::AudioChunk& chunk,
                                                 platform::RunLoop::TimePoint arrival);

private:
    std::unique_ptr<platform::AudioSource> source_;
};
