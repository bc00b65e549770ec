/*
 * Feeds a local file to FFmpeg through callbacks instead of letting FFmpeg open it. open() checks
 * the file and builds the object, then attach() hands `this` to FFmpeg as the callbacks' opaque
 * pointer and probes the container. After that FFmpeg drives read() and seek(), which keep
 * position_ in step with the descriptor's offset. The deadline set at construction covers opening,
 * so later work needs rearm() first.
 */
#include "platform/ffmpeg/BoundedInput.h"

#include "platform/RetryOnInterrupt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::ffmpeg {

namespace {

constexpr int kIoBufferBytes = 1 << 16;
// The container's format is told from its first bytes.
constexpr int64_t kFormatProbeBytes = 1 << 20;
constexpr int64_t kStreamProbeMicroseconds = 5 * AV_TIME_BASE;

bool isRegular(const struct stat& status) { return S_ISREG(status.st_mode); }

}  // namespace

std::unique_ptr<BoundedInput> BoundedInput::open(const std::string& path, const Limits& limits, std::stop_token stop,
                                                 std::string& error)
{
    struct stat status {};
    UniqueFd descriptor;
    // Non-blocking, in case a FIFO takes the file's place after the check.
    if (::stat(path.c_str(), &status) == 0 && isRegular(status))
        descriptor.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // The descriptor is also invalid when the first check refused the path. fstat() overwrites
    // `status`, so the size used below is that of the file really opened.
    if (!descriptor.isValid() || ::fstat(descriptor.get(), &status) != 0 || !isRegular(status)) {
        error = "not a readable regular file: " + path;
        return nullptr;
    }
    std::unique_ptr<BoundedInput> input(
        new BoundedInput(std::move(descriptor), status.st_size, limits, std::move(stop)));
    if (!input->attach(path, limits, error))
        return nullptr;
    return input;
}

BoundedInput::BoundedInput(UniqueFd descriptor, int64_t size, const Limits& limits, std::stop_token stop)
    : descriptor_(std::move(descriptor)),
      size_(size),
      bytesLeft_(limits.bytes),
      deadline_(Clock::now() + limits.time),
      stop_(std::move(stop))
{
}

bool BoundedInput::attach(const std::string& path, const Limits& limits, std::string& error)
{
    // Once io_ is made it owns the buffer and its closer frees it; until then the buffer has to be
    // freed here.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (buffer)
        io_.reset(
            avio_alloc_context(buffer, kIoBufferBytes, 0, this, &BoundedInput::read, nullptr, &BoundedInput::seek));
    if (!io_)
        av_free(buffer);
    AVFormatContext* opened = io_ ? avformat_alloc_context() : nullptr;
    if (!opened) {
        error = "out of memory";
        return false;
    }
    // With pb set beforehand, FFmpeg reads through it and does not open `path`, which serves as a
    // name only.
    opened->pb = io_.get();
    opened->interrupt_callback = {&BoundedInput::interruptedCallback, this};
    // With the default limits this is 1048576 of the 5000000 bytes; the cap also keeps a large
    // limit within int.
    opened->format_probesize = int(std::min(limits.probeBytes, kFormatProbeBytes));
    opened->probesize = limits.probeBytes;
    opened->max_analyze_duration = kStreamProbeMicroseconds;
    // A failed open frees the context; a successful one leaves our I/O alone.
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
        error = "not a movie: " + path;
        return false;
    }
    format_.reset(opened);
    if (avformat_find_stream_info(opened, nullptr) < 0) {
        error = "no video in " + path;
        return false;
    }
    return true;
}

void BoundedInput::rearm(Clock::duration time, std::stop_token stop)
{
    // Only time and stop are renewed: bytesLeft_ keeps counting down over the object's whole life.
    deadline_ = Clock::now() + time;
    stop_ = std::move(stop);
}

bool BoundedInput::interrupted() const { return stop_.stop_requested() || Clock::now() >= deadline_; }

int BoundedInput::interruptedCallback(void* opaque) { return static_cast<BoundedInput*>(opaque)->interrupted(); }

int BoundedInput::read(void* opaque, uint8_t* buffer, int size)
{
    auto* input = static_cast<BoundedInput*>(opaque);
    if (input->interrupted() || input->bytesLeft_ <= 0)
        return AVERROR_EXIT;
    // With size_ 100, position_ 90 and bytesLeft_ 50, 10 bytes may be read. A seek past the end
    // makes this negative, which reads as end of file.
    const int64_t left = std::min(input->size_ - input->position_, input->bytesLeft_);
    if (left <= 0)
        return AVERROR_EOF;
    const ssize_t got = retryOnInterrupt(
        [&] { return ::read(input->descriptor_.get(), buffer, size_t(std::min<int64_t>(size, left))); });
    if (got < 0)
        return AVERROR(errno);
    // The file was cut short after it was opened.
    if (got == 0)
        return AVERROR_EOF;
    input->position_ += got;
    input->bytesLeft_ -= got;
    return int(got);
}

int64_t BoundedInput::seek(void* opaque, int64_t offset, int whence)
{
    auto* input = static_cast<BoundedInput*>(opaque);
    // FFmpeg is asking for the size here, so the offset must not move.
    if (whence & AVSEEK_SIZE)
        return input->size_;
    const off_t position = ::lseek(input->descriptor_.get(), off_t(offset), whence & ~AVSEEK_FORCE);
    if (position < 0)
        return AVERROR(errno);
    input->position_ = position;
    return position;
}

}  // namespace platform::ffmpeg
