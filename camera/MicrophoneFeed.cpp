/*
 * Turns 16-bit microphone chunks into timed float samples and passes them to the movie writer from
 * the source's callback. The callback shares ownership of the writer but only refers to the clock,
 * which must outlive the feed.
 */
#include "camera/MicrophoneFeed.h"

#include <chrono>

MicrophoneFeed::MicrophoneFeed(std::unique_ptr<platform::AudioSource> source, const platform::RunLoop& clock,
                               std::shared_ptr<MovieWriter> writer)
    : source_(std::move(source))
{
    source_->start([&clock, writer = std::move(writer)](const platform::AudioChunk& chunk) {
        if (auto samples = samplesOf(chunk, clock.now()))
            writer->appendAudio(std::move(*samples));
    });
}

MicrophoneFeed::~MicrophoneFeed() { source_->stop(); }

AudioFormat MicrophoneFeed::formatOf(const platform::AudioSource& source)
{
    return {source.sampleRate(), source.channels()};
}

std::optional<AudioSamples> MicrophoneFeed::samplesOf(const platform::AudioChunk& chunk,
                                                      platform::RunLoop::TimePoint arrival)
{
    if (chunk.sampleRate <= 0 || chunk.channels <= 0 || chunk.samples.size() < std::size_t(chunk.channels))
        return std::nullopt;
    AudioSamples samples;
    samples.format = {chunk.sampleRate, chunk.channels};
    samples.samples.reserve(chunk.samples.size());
    // Maps −32768 to −1 and 32767 to just under 1.
    for (const int16_t sample : chunk.samples)
        samples.samples.push_back(float(sample) / 32768.0f);
    // Interleaved samples are divided by channels to count frames: 960 samples in stereo at 48000
    // Hz are 480 frames, so the chunk began 0.01 s before it arrived.
    const double length = double(chunk.samples.size() / std::size_t(chunk.channels)) / chunk.sampleRate;
    samples.time =
        arrival - std::chrono::duration_cast<platform::RunLoop::Duration>(std::chrono::duration<double>(length));
    return samples;
}
