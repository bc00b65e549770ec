#pragma once

#include "platform/AudioSource.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct pa_simple;

namespace platform {

// The default microphone of the PulseAudio server (or PipeWire's stand-in
// for it) through libpulse-simple: 48 kHz, mono, 16-bit, in chunks of
// 20 ms read on a thread of its own.
class PulseAudioSource final : public AudioSource {
public:
    // None, and why in `error`, when no server or no microphone answers.
    static std::unique_ptr<PulseAudioSource> open(const std::string& application, std::string& error);
    ~PulseAudioSource() override;

    int32_t sampleRate() const override { return kRate; }
    int32_t channels() const override { return 1; }
    void start(ChunkHandler handler) override;
    void stop() override;

private:
    static constexpr int32_t kRate = 48000;
    explicit PulseAudioSource(pa_simple* stream);
    void read();

    pa_simple* stream_;
    std::mutex handlerMutex_;
    ChunkHandler handler_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace platform
