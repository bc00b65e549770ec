#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A stretch of microphone sound: interleaved signed 16-bit samples,
// `channels` per frame, at `sampleRate` frames a second.
struct AudioChunk {
    int32_t sampleRate = 0;
    int32_t channels = 0;
    std::vector<int16_t> samples;
};

// The microphone, for a movie's sound track. Chunks arrive one at a time,
// in order, on a thread the source chooses (its own, or the main loop for
// a paced stand-in); start and stop on the main loop. Once stop returns no
// chunk arrives.
class AudioSource {
public:
    using ChunkHandler = std::function<void(const AudioChunk&)>;

    virtual ~AudioSource() = default;
    virtual int32_t sampleRate() const = 0;
    virtual int32_t channels() const = 0;
    virtual void start(ChunkHandler handler) = 0;
    virtual void stop() = 0;
};

using AudioSourceFactory = std::function<std::unique_ptr<AudioSource>()>;

}  // namespace platform
