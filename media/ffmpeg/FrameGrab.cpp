/*
 * Pulls one still picture out of a movie near a given time. MovieFile feeds FFmpeg from a checked
 * descriptor and carries the deadline and byte budget, which therefore cover probing, seeking and
 * decoding together. keyFrameNear opens the container on it, picks the video stream, seeks to the
 * closest indexed key frame, decodes until a picture comes out and converts that picture to a
 * RasterImage. The MovieFile must outlive the input, because FFmpeg keeps pointers to it for
 * reading and for interruption.
 */
#include "media/ffmpeg/FfmpegMedia.h"

#include "media/ffmpeg/FfmpegPointers.h"
#include "platform/RetryOnInterrupt.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bounds the work spent on a file whose frames never decode.
constexpr int kMaxPackets = 2000;
// What the container's format and streams are guessed from.
constexpr int kFormatProbeBytes = 1 << 20;
constexpr int64_t kStreamProbeBytes = 5'000'000;
// AV_TIME_BASE is 1,000,000 ticks a second, so this allows five seconds of stream time for the
// analysis.
constexpr int64_t kStreamProbeMicroseconds = 5 * AV_TIME_BASE;
constexpr int kIoBufferBytes = 1 << 16;


// A regular file read through one descriptor, so that the file checked is
// the file read, within a deadline and a budget of bytes. Anything else in
// the library's place (a FIFO, a device, a folder) is refused unopened.
class MovieFile {
public:
    static std::unique_ptr<MovieFile> open(const std::string& path,
                                           const VideoFrameGrab::Limits& limits)
    {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            return nullptr;
        // Non-blocking, in case a FIFO took the file's place since the check.
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0)
            return nullptr;
        // The object owns the descriptor from here on, so the failing returns below close it
        // through the destructor.
        std::unique_ptr<MovieFile> file(new MovieFile(descriptor, limits));
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
            return nullptr;
        file->size_ = status.st_size;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
        // FFmpeg keeps the object's address as its opaque pointer. The object lives on the heap,
        // so that address stays good when the unique_ptr is handed to the caller. The 0 makes the
        // context read-only.
        file->io_ = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 0, file.get(),
                                                &MovieFile::read, nullptr, &MovieFile::seek)
                           : nullptr;
        // The buffer passes to the context only once the context exists; until then it has to be
        // freed here. av_free accepts null, which covers a failed av_malloc.
        if (!file->io_) {
            av_free(buffer);
            return nullptr;
        }
        return file;
    }

    // A copy would close the same descriptor twice, and FFmpeg's callbacks would still point at
    // the first object.
    MovieFile(const MovieFile&) = delete;
    MovieFile& operator=(const MovieFile&) = delete;
    ~MovieFile()
    {
        // FFmpeg may have replaced the buffer while probing, so it is freed through the context's
        // current pointer, not the one first allocated. Freeing the context alone would leak it.
        if (io_)
            av_freep(&io_->buffer);
        avio_context_free(&io_);
        ::close(descriptor_);
    }

    AVIOContext* io() const { return io_; }
    bool expired() const { return std::chrono::steady_clock::now() >= deadline_; }
    // FFmpeg polls this during its blocking work and gives up once it returns nonzero, so the
    // deadline also holds between reads.
    AVIOInterruptCB interrupt() { return {&MovieFile::interrupted, this}; }

private:
    MovieFile(int descriptor, const VideoFrameGrab::Limits& limits)
        : descriptor_(descriptor),
          deadline_(std::chrono::steady_clock::now() + limits.time),
          bytesLeft_(limits.bytes)
    {
    }

    static int interrupted(void* opaque) { return static_cast<MovieFile*>(opaque)->expired(); }

    static int read(void* opaque, uint8_t* buffer, int size)
    {
        auto* file = static_cast<MovieFile*>(opaque);
        // A spent deadline or budget is reported as an exit, not as the end of the file.
        if (file->expired() || file->bytesLeft_ <= 0)
            return AVERROR_EXIT;
        // The last read shrinks to what the budget has left: with 1,000 bytes remaining, a request
        // for 65,536 asks for 1,000.
        const int wanted = int(std::min<int64_t>(size, file->bytesLeft_));
        const ssize_t got = platform::retryOnInterrupt([&] { return ::read(file->descriptor_, buffer, size_t(wanted)); });
        if (got < 0)
            return AVERROR(errno);
        // FFmpeg expects its end-of-file code from a read callback where read() gives 0.
        if (got == 0)
            return AVERROR_EOF;
        // Bytes read again after a seek are charged again, so the budget bounds the work done and
        // not the part of the file covered.
        file->bytesLeft_ -= got;
        return int(got);
    }

    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        auto* file = static_cast<MovieFile*>(opaque);
        // FFmpeg asks for the size through the seek callback; the position must not move then.
        if (whence & AVSEEK_SIZE)
            return file->size_;
        // AVSEEK_FORCE is a hint bit that lseek does not know, so it is masked off to leave a
        // plain SEEK_ value.
        const off_t position = ::lseek(file->descriptor_, off_t(offset), whence & ~AVSEEK_FORCE);
        return position < 0 ? AVERROR(errno) : int64_t(position);
    }

    int descriptor_;
    int64_t size_ = 0;
    // Fixed when the file is opened and not extended afterwards.
    std::chrono::steady_clock::time_point deadline_;
    int64_t bytesLeft_;
    AVIOContext* io_ = nullptr;
};

using ffmpeg::Codec;
using ffmpeg::Frame;
using ffmpeg::Input;

// The indexed key frame closest to `target`, in the stream's time base;
// AV_NOPTS_VALUE when the container keeps no index.
int64_t nearestKeyFrame(AVStream* stream, int64_t target)
{
    // Looks up the neighbours on both sides of the target. With entries at 90 and 120 and a target
    // of 100, the distances are 10 and 20, so 90 is chosen; a tie goes to the earlier one. Past
    // either end of the index only one neighbour exists, and it is taken.
    const AVIndexEntry* before =
        avformat_index_get_entry_from_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* after = avformat_index_get_entry_from_timestamp(stream, target, 0);
    if (before && after)
        return target - before->timestamp <= after->timestamp - target ? before->timestamp
                                                                       : after->timestamp;
    if (before || after)
        return (before ? before : after)->timestamp;
    return AV_NOPTS_VALUE;
}

Codec openDecoder(const AVStream* stream, const AVCodec* decoder)
{
    // The stream's parameters must be in the context before it is opened, since decoders read
    // their size and setup data from there. A failure at either step frees the context.
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0
        || avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    return codec;
}

// Decodes from the current position; the first key picture wins, else the
// first picture at all.
Frame decodeFirstPicture(AVFormatContext* input, AVCodecContext* codec, int streamIndex,
                         const MovieFile& file)
{
    ffmpeg::Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    Frame first;
    if (!packet || !frame)
        return nullptr;
    bool draining = false;
    // Only packets of the chosen stream count towards the limit; those of other streams are held
    // back by the deadline and the byte budget.
    for (int packets = 0; packets < kMaxPackets && !file.expired();) {
        if (!draining) {
            if (av_read_frame(input, packet.get()) < 0) {
                // The end of the file and a read error are treated alike: a null packet makes the
                // decoder give up the pictures it still holds for reordering, and the loop ends
                // after that pass.
                draining = true;
                avcodec_send_packet(codec, nullptr);
            } else {
                const bool ours = packet->stream_index == streamIndex;
                if (ours) {
                    ++packets;
                    avcodec_send_packet(codec, packet.get());
                }
                // The packet is reused, so its data is released before the next read.
                av_packet_unref(packet.get());
                if (!ours)
                    continue;
            }
        }
        while (avcodec_receive_frame(codec, frame.get()) == 0) {
            if (frame->key_frame)
                return frame;
            // The clone holds its own reference to the picture data, so it outlives the unref
            // below.
            if (!first)
                first.reset(av_frame_clone(frame.get()));
            av_frame_unref(frame.get());
        }
        if (draining)
            break;
    }
    return first;
}

// The old full-range pixel formats, told apart by the frame's range instead.
AVPixelFormat withoutFullRangeAlias(AVPixelFormat format)
{
    // The layout in memory is the same under both names; only the range differs. toImage compares
    // the format before and after this call to learn that the range was full.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    default:
        return format;
    }
}

// Through RGB, so that the movie's own colour matrix and range are undone
// before the picture is coded the JPEG way.
std::optional<RasterImage> toImage(const AVFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    const AVPixelFormat format = AVPixelFormat(frame.format);
    const AVPixelFormat source = withoutFullRangeAlias(format);
    ffmpeg::Scaler scaler(sws_getContext(
        frame.width, frame.height, source, frame.width, frame.height, AV_PIX_FMT_RGB24,
        SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    if (!scaler)
        return std::nullopt;
    // A YUVJ420P frame becomes YUV420P, so the two formats differ and full range is assumed even
    // if the frame's own range field is unset.
    const bool fullRange = source != format || frame.color_range == AVCOL_RANGE_JPEG;
    const int* coefficients = sws_getCoefficients(
        frame.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame.colorspace);
    // The output is full-range RGB. Brightness is 0, and contrast and saturation are 1 in 16.16
    // fixed point (1 << 16), so they change nothing.
    sws_setColorspaceDetails(scaler.get(), coefficients, fullRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);

    // The cast comes first so that the whole product is computed in size_t. Rows are packed
    // without padding: a width of 1920 gives a stride of 5760 bytes.
    std::vector<uint8_t> rgb(size_t(frame.width) * frame.height * 3);
    uint8_t* target[4] = {rgb.data(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {frame.width * 3, 0, 0, 0};
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, target, targetStride)
        != frame.height)
        return std::nullopt;

    RasterImage image = RasterImage::black(frame.width, frame.height, 1);
    if (!ffmpeg::drawPlanar(target, targetStride, frame.width, frame.height, AV_PIX_FMT_RGB24,
                               true, image))
        return std::nullopt;
    return image;
}

// The movie's container opened on `file`, its guesses bounded; none when
// the file is not a movie.
Input openInput(const std::string& path, MovieFile& file)
{
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened)
        return nullptr;
    // The I/O context, the interrupt callback and the limits have to be in place before the open,
    // which already reads and probes.
    opened->pb = file.io();
    opened->interrupt_callback = file.interrupt();
    opened->format_probesize = kFormatProbeBytes;
    opened->probesize = kStreamProbeBytes;
    opened->max_analyze_duration = kStreamProbeMicroseconds;
    // A failed open frees the context.
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    Input input(opened);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return nullptr;
    return input;
}

}  // namespace

std::optional<RasterImage> ffmpeg::keyFrameNear(const std::string& path, double seconds,
                                                const VideoFrameGrab::Limits& limits)
{
    const std::unique_ptr<MovieFile> file = MovieFile::open(path, limits);
    if (!file)
        return std::nullopt;
    // Closed before the file it reads.
    const Input input = openInput(path, *file);
    if (!input)
        return std::nullopt;
    const AVCodec* decoder = nullptr;
    const int streamIndex =
        av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder)
        return std::nullopt;
    AVStream* stream = input->streams[streamIndex];
    Codec codec = openDecoder(stream, decoder);
    if (!codec)
        return std::nullopt;

    // Seconds become microseconds, then ticks of the stream: 2.5 s is 2,500,000 and, at a time
    // base of 1/600, 1,500 ticks. Streams need not start at zero, so a start time of 100 moves the
    // target to 1,600.
    int64_t target = av_rescale_q(llround(seconds * AV_TIME_BASE), AVRational{1, AV_TIME_BASE},
                                  stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    const int64_t keyFrame = nearestKeyFrame(stream, target);
    // Without an index the plain target is used, and the flag asks for a position at or before it.
    // The result is not checked: if the seek fails, decoding goes on from wherever the input
    // stands.
    av_seek_frame(input.get(), streamIndex, keyFrame != AV_NOPTS_VALUE ? keyFrame : target,
                  AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(codec.get());

    Frame picture = decodeFirstPicture(input.get(), codec.get(), streamIndex, *file);
    if (!picture)
        return std::nullopt;
    return toImage(*picture);
}
