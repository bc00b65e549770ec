/*
 * Queues camera frames and sound under a mutex and encodes them in order of arrival on a thread of
 * its own. The state goes from Idle through Starting, Recording and Finishing to Done, or from
 * Starting straight to Done when the encoder does not open; it never returns to Idle, so a writer
 * makes one movie. Items are accepted only while Recording. finishRecording lets the thread empty
 * the queue, close the file and report.
 */
#include "camera/MovieWriter.h"

#include "camera/MovieEncoder.h"
#include "platform/Log.h"

#include <chrono>

namespace {

// A second of camera frames (110 MB at 720p), and a few seconds of sound,
// may wait for the encoder: enough to ride out the stalls of a busy machine
// or a disk that holds up writes, while memory stays bounded.
constexpr std::size_t kMaxQueuedFrames = 30;
// Counted in samples over all channels: stereo at 48000 Hz may queue 4 · 48000 · 2 = 384000.
constexpr double kMaxQueuedAudioSeconds = 4;

}  // namespace

MovieWriter::MovieWriter(std::string path, int32_t width, int32_t height, std::optional<AudioFormat> audio)
    : path_(std::move(path)), width_(width), height_(height), audio_(audio)
{
}

MovieWriter::~MovieWriter()
{
    {
        // Abandoning makes the thread leave without encoding what is queued, finishing the file or
        // calling the completion. If it is already past its loop, the join waits for the file to
        // be closed.
        std::lock_guard lock(mutex_);
        abandon_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool MovieWriter::startRecording()
{
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Idle)
            return false;
        // Keeps a second call out while the lock is released for opening.
        state_ = State::Starting;
    }
    // Unlocked: the camera's frames never wait for the encoder to open.
    std::string error;
    std::unique_ptr<MovieEncoder> encoder = MovieEncoder::open({path_, width_, height_, audio_}, error);
    std::lock_guard lock(mutex_);
    if (!encoder) {
        state_ = State::Done;
        error_ = error;
        return false;
    }
    // Set before the thread starts; from then on only that thread uses the encoder, so its calls
    // need no lock.
    encoder_ = std::move(encoder);
    state_ = State::Recording;
    thread_ = std::thread([this] { encodeQueued(); });
    return true;
}

void MovieWriter::newFrame(const platform::SharedFrame& frame)
{
    if (!frame)
        return;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Recording)
            return;
        ++offered_;
        // When the queue is full the arriving frame is dropped, not a waiting one, so the camera
        // thread never blocks.
        if (queuedFrames_ >= kMaxQueuedFrames) {
            ++dropped_;
            return;
        }
        ++queuedFrames_;
        queue_.emplace_back(frame);
    }
    wake_.notify_one();
}

void MovieWriter::appendAudio(AudioSamples samples)
{
    // The format is fixed at construction, so it is read without the lock.
    if (!audio_ || samples.format != *audio_)
        return;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Recording || double(queuedSamples_ + samples.samples.size()) >
                                              kMaxQueuedAudioSeconds * audio_->sampleRate * audio_->channels)
            return;
        queuedSamples_ += samples.samples.size();
        queue_.emplace_back(std::move(samples));
    }
    wake_.notify_one();
}

void MovieWriter::finishRecording(Completion done)
{
    std::optional<std::string> notRecording;
    {
        std::lock_guard lock(mutex_);
        // The first completion stays in place; that of a repeated call is not called.
        if (state_ == State::Finishing)
            return;
        if (state_ == State::Recording) {
            state_ = State::Finishing;
            done_ = std::move(done);
        } else {
            // Reports an earlier failure, such as an encoder that did not open, in preference to
            // the plain text. This completion runs on the caller's thread, the one stored above on
            // the encoding thread.
            notRecording = error_ ? *error_ : "not recording";
        }
    }
    if (!notRecording) {
        wake_.notify_one();
        return;
    }
    // Moved from only while recording, which returned above.
    if (done)  // NOLINT(bugprone-use-after-move)
        done(notRecording);
}

std::optional<std::string> MovieWriter::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

void MovieWriter::setError(const std::string& text)
{
    std::lock_guard lock(mutex_);
    // Keeps the first error, since an encoder that has failed fails every later call as well.
    if (!error_)
        error_ = text;
}

void MovieWriter::encodeQueued()
{
    for (;;) {
        Item item;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return abandon_ || !queue_.empty() || state_ == State::Finishing; });
            if (abandon_)
                return;
            // Checked after the wait, so Finishing ends the loop only once the queue is drained.
            // Nothing is added in that state, so it does run empty.
            if (queue_.empty())
                break;
            item = std::move(queue_.front());
            queue_.pop_front();
            if (std::holds_alternative<platform::SharedFrame>(item))
                --queuedFrames_;
            else
                queuedSamples_ -= std::get<AudioSamples>(item).samples.size();
        }
        // Encodes without the lock, so frames and sound can be queued meanwhile. The item has
        // already left the counts.
        encodeItem(*encoder_, item);
    }
    if (!encoder_->finish())
        setError(encoder_->error());
    Completion done;
    std::optional<std::string> error;
    uint64_t offered = 0;
    {
        std::lock_guard lock(mutex_);
        state_ = State::Done;
        done = std::move(done_);
        error = error_;
        offered = offered_;
    }
    // Read without the lock: the state has left Recording, so no thread counts drops any more.
    if (dropped_ > 0)
        platform::log("Movie writer: dropped " + std::to_string(dropped_) + " of " + std::to_string(offered) +
                      " frames, which the encoder could not keep up with");
    // Called unlocked and after Done is set, so the completion may call error() or
    // finishRecording().
    if (done)
        done(error);
}

void MovieWriter::encodeItem(MovieEncoder& encoder, const Item& item)
{
    const auto since = [this](platform::RunLoop::TimePoint time) {
        return std::chrono::duration<double>(time - *start_).count();
    };
    if (const auto* frame = std::get_if<platform::SharedFrame>(&item)) {
        // The first frame sets the movie's zero. With it at 10.0 s, a frame at 10.5 s lands at
        // 0.5, and sound from 9.98 s at −0.02.
        if (!start_)
            start_ = (*frame)->time;
        const double seconds = since((*frame)->time);
        if (!encoder.addFrame(**frame, seconds))
            setError(encoder.error());
        else if (seconds > duration_)
            duration_ = seconds;
        return;
    }
    // Sound before the first frame has no place in the movie yet.
    const auto& samples = std::get<AudioSamples>(item);
    // `start_` is tested first because since() dereferences it.
    if (start_ && !encoder.addAudio(samples, since(samples.time)) && !encoder.error().empty())
        setError(encoder.error());
}
