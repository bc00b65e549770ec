/*
 * Synthesises a sine tone from a repeating loop timer: each beat builds one chunk for the handler
 * given to start(). Stopping cancels the timer but keeps the frame count, so a restarted tone
 * carries on from its phase.
 */
#include "platform/audio/ToneAudioSource.h"

#include <cmath>
#include <numbers>

namespace platform {

ToneAudioSource::ToneAudioSource(RunLoop& loop, double frequency, int32_t sampleRate)
    : loop_(loop), frequency_(frequency), sampleRate_(sampleRate)
{
}

ToneAudioSource::~ToneAudioSource() { stop(); }

void ToneAudioSource::start(ChunkHandler handler)
{
    stop();
    handler_ = std::move(handler);
    timer_ = loop_.scheduleRepeating(kChunk, [this] { emit(); });
}

void ToneAudioSource::stop()
{
    if (timer_)
        loop_.cancel(*timer_);
    timer_.reset();
    handler_ = nullptr;
}

void ToneAudioSource::emit()
{
    AudioChunk chunk;
    chunk.sampleRate = sampleRate_;
    chunk.channels = 1;
    // The period's ratio turns ticks into seconds: 20 ms at 48000 Hz gives 960 frames, any
    // fraction cut off.
    const auto frames =
        int64_t(sampleRate_) * kChunk.count() * RunLoop::Duration::period::num / RunLoop::Duration::period::den;
    chunk.samples.resize(std::size_t(frames));
    for (int64_t i = 0; i < frames; ++i) {
        const double t = double(sent_ + i) / sampleRate_;
        chunk.samples[std::size_t(i)] = int16_t(std::lround(8000 * std::sin(2 * std::numbers::pi * frequency_ * t)));
    }
    sent_ += frames;
    if (handler_)
        handler_(chunk);
}

}  // namespace platform
