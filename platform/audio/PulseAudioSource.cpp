/*
 * Records through a blocking PulseAudio stream that is opened once and kept until destruction,
 * while start and stop create and join the thread reading it. The handler is called on that thread
 * with handlerMutex_ held, so it must not call start or stop: both would wait for the thread they
 * run on.
 */
#include "platform/audio/PulseAudioSource.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace platform {

namespace {

constexpr std::size_t kChunkFrames = 960;  // 20 ms

}  // namespace

std::unique_ptr<PulseAudioSource> PulseAudioSource::open(const std::string& application, std::string& error)
{
    const pa_sample_spec format{PA_SAMPLE_S16LE, uint32_t(kRate), 1};
    // Small fragments, so that a stop is not kept waiting by a long read.
    pa_buffer_attr buffering{};
    buffering.maxlength = uint32_t(-1);
    // 960 mono frames of two bytes make 1920 bytes, the same amount that read() asks for at a
    // time.
    buffering.fragsize = uint32_t(kChunkFrames * sizeof(int16_t));
    int code = 0;
    pa_simple* stream = pa_simple_new(nullptr, application.c_str(), PA_STREAM_RECORD, nullptr, "movie sound", &format,
                                      nullptr, &buffering, &code);
    if (!stream) {
        error = std::string("no audio source: ") + pa_strerror(code);
        return nullptr;
    }
    return std::unique_ptr<PulseAudioSource>(new PulseAudioSource(stream));
}

PulseAudioSource::PulseAudioSource(pa_simple* stream) : stream_(stream) {}

PulseAudioSource::~PulseAudioSource()
{
    stop();
    pa_simple_free(stream_);
}

void PulseAudioSource::start(ChunkHandler handler)
{
    stop();
    {
        std::lock_guard lock(handlerMutex_);
        handler_ = std::move(handler);
    }
    int code = 0;
    // Discards sound buffered before this start, so the handler does not begin with old samples.
    pa_simple_flush(stream_, &code);
    running_ = true;
    thread_ = std::thread([this] { read(); });
}

void PulseAudioSource::stop()
{
    running_ = false;
    // Joined before the mutex is taken, since the reader may need that mutex to finish its last
    // chunk.
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(handlerMutex_);
    handler_ = nullptr;
}

void PulseAudioSource::read()
{
    AudioChunk chunk;
    chunk.sampleRate = kRate;
    chunk.channels = 1;
    chunk.samples.resize(kChunkFrames);
    while (running_) {
        int code = 0;
        if (pa_simple_read(stream_, chunk.samples.data(), chunk.samples.size() * sizeof(int16_t), &code) < 0)
            return;
        std::lock_guard lock(handlerMutex_);
        // Checked again because a stop may have come while the read was blocking.
        if (running_ && handler_)
            handler_(chunk);
    }
}

}  // namespace platform
