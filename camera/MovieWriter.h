#pragma once

#include "camera/AudioSamples.h"
#include "camera/FrameTarget.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

class MovieEncoder;

// Records the frames of a filter group, and microphone audio when an audio
// format is given, into an H.264 / AAC MP4 movie. Frames and samples are
// queued and encoded on a thread of the writer's own; when the encoder
// falls behind for longer than the queue holds (about a second), the frames
// beyond it are dropped, and the log says how many once the movie is done,
// so the camera never waits and memory stays bounded. The movie's time
// starts at the first frame: frame times are the frames' own, the last frame
// lasts as long as the one before it, audio before the first frame is cut.
class MovieWriter : public FrameTarget {
public:
    using Completion = std::function<void(std::optional<std::string> error)>;

    // Frames of another size are scaled to `width` × `height` (see
    // MovieFrameSize for the size to ask for).
    MovieWriter(std::string path, int32_t width, int32_t height, std::optional<AudioFormat> audio = std::nullopt);
    // Without finishRecording the file is left incomplete.
    ~MovieWriter() override;
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Creates the file and starts the encoders: false, with error() set, when
    // that fails (an unwritable path, a missing encoder). Once only.
    bool startRecording();

    // From any thread; ignored unless recording.
    void newFrame(const platform::SharedFrame& frame) override;
    void appendAudio(AudioSamples samples);

    // Encodes what is queued, closes the file and then calls `done` on the
    // writer's thread with the first error of the recording, if any; when
    // no recording runs, at once with an error. A second call while the
    // first is finishing is ignored. The writer must not be destroyed from
    // inside `done`.
    void finishRecording(Completion done);

    // Seconds from the first frame written to the last one; 0 before.
    double duration() const { return duration_; }
    std::optional<std::string> error() const;
    // Frames the queue had no room for.
    uint64_t droppedFrames() const { return dropped_; }

private:
    using Item = std::variant<platform::SharedFrame, AudioSamples>;
    enum class State { Idle, Starting, Recording, Finishing, Done };

    void encodeQueued();
    void encodeItem(MovieEncoder& encoder, const Item& item);
    void setError(const std::string& text);

    const std::string path_;
    const int32_t width_;
    const int32_t height_;
    const std::optional<AudioFormat> audio_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    State state_ = State::Idle;
    bool abandon_ = false;
    std::deque<Item> queue_;
    std::size_t queuedFrames_ = 0;
    std::size_t queuedSamples_ = 0;
    Completion done_;
    std::optional<std::string> error_;
    std::unique_ptr<MovieEncoder> encoder_;
    std::thread thread_;

    std::optional<platform::RunLoop::TimePoint> start_;
    std::atomic<double> duration_{0};
    std::atomic<uint64_t> dropped_{0};
    uint64_t offered_ = 0;
};
