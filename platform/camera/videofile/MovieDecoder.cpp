/*
 * Decodes a movie file with FFmpeg into RGBA pictures, one for each call of next, and starts again
 * at the end. Opening fills a State step by step, from the checked file through container and
 * stream to the codec; State owns every handle, so an early return releases what exists so far.
 * FFmpeg reads the file through State's own callbacks, which enforce a deadline set anew by open
 * and by each next. The decoder is fed only when it has no picture ready.
 */
#include "platform/camera/videofile/MovieDecoder.h"

#include "platform/RetryOnInterrupt.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kIoBufferBytes = 1 << 16;
constexpr int32_t kLongestSide = 8192;
constexpr RunLoop::Duration kDefaultInterval = std::chrono::microseconds(33'333);

// The J formats have the same layout as the plain ones and differ only in implying full range.
// convert compares the format before and after to keep that fact.
AVPixelFormat withoutFullRangeAlias(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    default: return format;
    }
}

// swscale's vector code writes rows in whole blocks, past the last pixel of
// a row whose bytes are no multiple of the block: rows padded to 64 bytes
// keep it inside the picture.
constexpr int32_t kRowAlignment = 64;

VideoFrame paddedPicture(int32_t width, int32_t height)
{
    VideoFrame picture = VideoFrame::black(width, height);
    if (picture.isEmpty() || picture.stride % kRowAlignment == 0)
        return picture;
    // Rounds up to the next multiple: a stride of 400 becomes 448.
    picture.stride = (picture.stride + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    picture.pixels.assign(std::size_t(picture.stride) * std::size_t(height), 0);
    // The new buffer is all zero, which would be transparent, so each alpha byte is set to opaque
    // again.
    for (std::size_t alpha = 3; alpha < picture.pixels.size(); alpha += 4)
        picture.pixels[alpha] = 255;
    return picture;
}

}  // namespace

// FFmpeg holds this object's address for its callbacks, so it must not move in memory;
// MovieDecoder passes the owning pointer along instead.
struct MovieDecoder::State {
    Limits limits;
    int descriptor = -1;
    int64_t size = 0;
    // Mirrors the descriptor's file offset. Both read and seek must update it, or the end of the
    // file would be misjudged.
    int64_t position = 0;
    std::chrono::steady_clock::time_point deadline;
    AVIOContext* io = nullptr;
    AVFormatContext* input = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    int32_t width = 0;
    int32_t height = 0;
    RunLoop::Duration interval = kDefaultInterval;
    bool draining = false;
    // Whether the decoder has given a picture since the last rewind. It tells a movie that can
    // loop from one that would be read over and over for nothing.
    bool pictureThisPass = false;

    ~State()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&input);  // leaves our own I/O context alone
        // Freed through the context because FFmpeg may have replaced the buffer it was given, and
        // avio_context_free does not release it.
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
        if (descriptor >= 0)
            ::close(descriptor);
    }

    bool expired() const { return std::chrono::steady_clock::now() >= deadline; }

    // A nonzero answer makes FFmpeg abandon a blocking operation.
    static int interrupted(void* opaque) { return static_cast<State*>(opaque)->expired(); }

    // Never past the size the file had when opened, so a growing file
    // cannot keep one pass going.
    static int read(void* opaque, uint8_t* buffer, int size)
    {
        auto* state = static_cast<State*>(opaque);
        if (state->expired())
            return AVERROR_EXIT;
        const int64_t left = state->size - state->position;
        if (left <= 0)
            return AVERROR_EOF;
        const ssize_t got = retryOnInterrupt(
            [&] { return ::read(state->descriptor, buffer, size_t(std::min<int64_t>(size, left))); });
        if (got < 0)
            return AVERROR(errno);
        // The file has become shorter since it was opened.
        if (got == 0)
            return AVERROR_EOF;
        state->position += got;
        return int(got);
    }

    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        auto* state = static_cast<State*>(opaque);
        // A question about the size, not a move, so the offset stays as it is.
        if (whence & AVSEEK_SIZE)
            return state->size;
        // AVSEEK_FORCE is a flag FFmpeg may add to whence, and lseek would not know it.
        const off_t position = ::lseek(state->descriptor, off_t(offset), whence & ~AVSEEK_FORCE);
        if (position < 0)
            return AVERROR(errno);
        state->position = position;
        return position;
    }

    bool rewind()
    {
        const AVStream* video = input->streams[stream];
        // Streams need not start at timestamp 0; without a known start, 0 is used.
        const int64_t start = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
        if (av_seek_frame(input, stream, start, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // A decoder that has been drained takes no more packets until it is flushed, and old
        // reference pictures must not leak into the new pass.
        avcodec_flush_buffers(codec);
        draining = false;
        pictureThisPass = false;
        return true;
    }

    std::optional<VideoFrame> convert()
    {
        // Checked for each picture, since the size can change within a stream and open saw only
        // the declared one.
        if (frame->width <= 0 || frame->height <= 0 || frame->width > kLongestSide || frame->height > kLongestSide)
            return std::nullopt;
        const auto format = AVPixelFormat(frame->format);
        const auto source = withoutFullRangeAlias(format);
        // Gives back the same scaler while size and format stay the same, and otherwise replaces
        // it, freeing the old one.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, source, frame->width, frame->height,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return std::nullopt;
        // Full range can be marked by the pixel format or by the frame. Read as limited range,
        // such a picture would lose its darkest and brightest tones.
        const bool fullRange = source != format || frame->color_range == AVCOL_RANGE_JPEG;
        const int* coefficients = sws_getCoefficients(
            frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace);
        // Output is full range RGB; brightness 0 and 1 << 16, which is 1.0 in fixed point, leave
        // contrast and saturation unchanged.
        sws_setColorspaceDetails(scaler, coefficients, fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                                 1 << 16, 1 << 16);
        VideoFrame picture = paddedPicture(frame->width, frame->height);
        uint8_t* target[4] = {picture.pixels.data(), nullptr, nullptr, nullptr};
        const int targetStride[4] = {picture.stride, 0, 0, 0};
        // sws_scale returns the number of rows written, so anything but the full height is a
        // failure.
        if (picture.isEmpty()
            || sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, targetStride) != frame->height)
            return std::nullopt;
        return picture;
    }
};

MovieDecoder::MovieDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieDecoder::~MovieDecoder() = default;

std::unique_ptr<MovieDecoder> MovieDecoder::open(const std::string& path, std::string& error)
{
    return open(path, Limits{}, error);
}

std::unique_ptr<MovieDecoder> MovieDecoder::open(const std::string& path, const Limits& limits, std::string& error)
{
    auto state = std::make_unique<State>();
    state->limits = limits;
    // One deadline covers the whole opening, probing included.
    state->deadline = std::chrono::steady_clock::now() + limits.openTime;
    // Checked by path first, so that a device or FIFO is normally not even opened, then again on
    // the descriptor, as the path may lead elsewhere by then.
    struct stat status {};
    // Non-blocking, in case a FIFO takes the file's place after the check.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)
        || (state->descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) < 0
        || ::fstat(state->descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "not a readable regular file: " + path;
        return nullptr;
    }
    state->size = status.st_size;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    state->io = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 0, state.get(), &State::read, nullptr, &State::seek)
                       : nullptr;
    // Without a context State does not own the buffer, so it is freed here; av_free accepts null.
    if (!state->io)
        av_free(buffer);
    AVFormatContext* input = state->io ? avformat_alloc_context() : nullptr;
    if (!input) {
        error = "out of memory";
        return nullptr;
    }
    input->pb = state->io;
    input->interrupt_callback = {&State::interrupted, state.get()};
    // This field is an int, so the 64-bit limit is capped at 1 MiB before the conversion.
    input->format_probesize = int(std::min<int64_t>(limits.probeBytes, 1 << 20));
    input->probesize = limits.probeBytes;
    // Five seconds of stream time, as AV_TIME_BASE units are microseconds.
    input->max_analyze_duration = 5 * AV_TIME_BASE;
    // A failed open frees the context.
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        error = "not a movie: " + path;
        return nullptr;
    }
    state->input = input;
    const AVCodec* decoder = nullptr;
    if (avformat_find_stream_info(input, nullptr) < 0
        || (state->stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)) < 0 || !decoder) {
        error = "no video in " + path;
        return nullptr;
    }
    const AVStream* video = input->streams[state->stream];
    state->codec = avcodec_alloc_context3(decoder);
    state->packet = av_packet_alloc();
    state->frame = av_frame_alloc();
    if (!state->codec || !state->packet || !state->frame
        || avcodec_parameters_to_context(state->codec, video->codecpar) < 0
        || avcodec_open2(state->codec, decoder, nullptr) < 0) {
        error = "cannot decode the video of " + path;
        return nullptr;
    }
    state->width = video->codecpar->width;
    state->height = video->codecpar->height;
    if (state->width <= 0 || state->height <= 0 || state->width > kLongestSide || state->height > kLongestSide) {
        error = "unusable picture size in " + path;
        return nullptr;
    }
    const AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        // Holds the interval between 1/60 s and 1 s: 25 frames a second gives 40 ms, 120 gives
        // 1/60 s. Without a usable rate the default interval stays.
        const double seconds = std::clamp(double(rate.den) / rate.num, 1.0 / 60, 1.0);
        state->interval = std::chrono::duration_cast<RunLoop::Duration>(std::chrono::duration<double>(seconds));
    }
    return std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(state)));
}

int32_t MovieDecoder::width() const { return state_->width; }
int32_t MovieDecoder::height() const { return state_->height; }
RunLoop::Duration MovieDecoder::frameInterval() const { return state_->interval; }

std::optional<VideoFrame> MovieDecoder::next(std::string& error)
{
    State& s = *state_;
    s.deadline = std::chrono::steady_clock::now() + s.limits.frameTime;
    // Only packets of the chosen stream use up the budget; the deadline bounds time spent on the
    // others.
    for (int32_t packets = 0; packets < s.limits.maxPackets && !s.expired();) {
        const int received = avcodec_receive_frame(s.codec, s.frame);
        if (received == 0) {
            s.pictureThisPass = true;
            auto picture = s.convert();
            av_frame_unref(s.frame);
            if (picture)
                return picture;
            // A picture that cannot be converted is skipped, and the next one is tried within the
            // same budget and deadline.
            continue;
        }
        if (received == AVERROR_EOF) {
            // A whole pass without a picture would repeat on every rewind, so it ends here with an
            // error.
            if (!s.pictureThisPass) {
                error = "the movie holds no picture that decodes";
                return std::nullopt;
            }
            if (!s.rewind()) {
                error = "cannot go back to the movie's start";
                return std::nullopt;
            }
            continue;
        }
        if (received != AVERROR(EAGAIN)) {
            error = "the movie's video does not decode";
            return std::nullopt;
        }
        if (s.draining)
            continue;
        // The end, or a damaged or cut-off file: what was read so far is
        // shown, then the movie starts again.
        if (av_read_frame(s.input, s.packet) < 0) {
            s.draining = true;
            // A null packet tells the decoder that input has ended, so it gives out the pictures
            // it still holds back for reordering.
            avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.stream) {
            ++packets;
            // The result is ignored, so a damaged packet costs only its own data; the next receive
            // decides whether decoding can go on.
            avcodec_send_packet(s.codec, s.packet);
        }
        av_packet_unref(s.packet);
    }
    error = s.expired() ? "the movie took too long to decode" : "no picture within the packet budget";
    return std::nullopt;
}

}  // namespace platform
