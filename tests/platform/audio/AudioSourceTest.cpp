/*
 * Checks that the tone source delivers gapless chunks as virtual time moves, and that opening
 * PulseAudio without a server fails with a message.
 */
#include "platform/ManualRunLoop.h"
#include "platform/audio/PulseAudioSource.h"
#include "platform/audio/ToneAudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

TEST(ToneAudioSource, DeliversSeamlessChunksOnTheLoopsClock)
{
    platform::ManualRunLoop loop;
    platform::ToneAudioSource tone(loop, 1000, 48000);
    std::vector<int16_t> samples;
    int chunks = 0;
    tone.start([&](const platform::AudioChunk& chunk) {
        ++chunks;
        EXPECT_EQ(chunk.sampleRate, 48000);
        EXPECT_EQ(chunk.channels, 1);
        samples.insert(samples.end(), chunk.samples.begin(), chunk.samples.end());
    });
    // At 48000 Hz, 100 ms is 4800 samples, here in five chunks of 20 ms, or 960 samples, on
    // average.
    loop.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(chunks, 5);
    ASSERT_EQ(samples.size(), 4800u);
    // 1 kHz at 48 kHz: every 48th sample repeats, across the chunk seams too.
    for (std::size_t i = 48; i < samples.size(); ++i)
        ASSERT_NEAR(samples[i], samples[i - 48], 1) << i;
    // The second advance would be time for five more chunks, so the unchanged count shows that
    // delivery has ended.
    tone.stop();
    loop.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(chunks, 5);
}

TEST(PulseAudioSource, WithoutAServerThereIsNoAudioSource)
{
    // A server address where nothing listens.
    ::setenv("PULSE_SERVER", "unix:/nonexistent/fieldcompass-pulse", 1);
    std::string error;
    EXPECT_FALSE(platform::PulseAudioSource::open("fieldcompass-test", error));
    EXPECT_TRUE(error.starts_with("no audio source")) << error;
}

}  // namespace
