#pragma once

#include "platform/AudioSource.h"
#include "platform/RunLoop.h"

#include <mutex>
#include <optional>

namespace platform {

// A steady sine tone, mono, in chunks of 20 ms paced by the loop's clock:
// a microphone for tests and machines without one. Chunks arrive on the
// loop's thread (a thread of the source's, as far as its users can tell).
class ToneAudioSource final : public AudioSource {
public:
    static constexpr RunLoop::Duration kChunk = std::chrono::milliseconds(20);

    ToneAudioSource(RunLoop& loop, double frequency = 440, int32_t sampleRate = 48000);
    ~ToneAudioSource() override;

    int32_t sampleRate() const override { return sampleRate_; }
    int32_t channels() const override { return 1; }
    void start(ChunkHandler handler) override;
    void stop() override;

private:
    void emit();

    RunLoop& loop_;
    double frequency_;
    int32_t sampleRate_;
    int64_t sent_ = 0;  // frames so far, for a phase without seams
    ChunkHandler handler_;
    std::optional<RunLoop::TimerId> timer_;
};

}  // namespace platform
