/*
 * Takes one still picture out of a movie near a wanted time. keyFrameNear opens the file under the
 * caller's limits, turns the seconds into the stream's time base, seeks, and lets
 * decodeFirstPicture read packets until a picture comes out, which toImage turns into a
 * RasterImage. The decoder has to be flushed between the seek and the first packet. A failure on
 * the way gives an empty result, and the error texts are dropped.
 */
#include "media/ffmpeg/FfmpegMedia.h"
#include "platform/ffmpeg/BoundedInput.h"
#include "platform/ffmpeg/VideoStream.h"

#include <cmath>
#include <vector>

namespace {

using platform::ffmpeg::BoundedInput;
using platform::ffmpeg::Frame;

// Bounds the work spent on a file whose frames never decode.
constexpr int kMaxPackets = 2000;
constexpr int64_t kStreamProbeBytes = 5'000'000;

// The indexed key frame closest to `target`, in the stream's time base;
// AV_NOPTS_VALUE when the container keeps no index.
int64_t nearestKeyFrame(AVStream* stream, int64_t target)
{
    // The backward lookup gives the last key frame at or before the target, the other the first at
    // or after it. With entries at 90 and 104 and a target of 100 the distances are 10 and 4, so
    // 104 wins; a tie goes to the earlier one.
    const AVIndexEntry* before = avformat_index_get_entry_from_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* after = avformat_index_get_entry_from_timestamp(stream, target, 0);
    if (before && after)
        return target - before->timestamp <= after->timestamp - target ? before->timestamp : after->timestamp;
    if (before || after)
        return (before ? before : after)->timestamp;
    return AV_NOPTS_VALUE;
}

// Decodes from the current position; the first key picture wins, else the
// first picture at all.
Frame decodeFirstPicture(AVFormatContext* input, AVCodecContext* codec, int streamIndex, const BoundedInput& file)
{
    platform::ffmpeg::Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    Frame first;
    if (!packet || !frame)
        return nullptr;
    bool draining = false;
    // Only packets of the chosen stream count, so interleaved sound does not use up the budget; a
    // long run of foreign packets is ended by interrupted() or the end of the file.
    for (int packets = 0; packets < kMaxPackets && !file.interrupted();) {
        if (!draining) {
            if (av_read_frame(input, packet.get()) < 0) {
                draining = true;
                // A null packet makes the decoder give up the pictures it holds back for
                // reordering. They are collected below before the loop ends; a read error is
                // handled like the end of the file.
                avcodec_send_packet(codec, nullptr);
            } else {
                const bool ours = packet->stream_index == streamIndex;
                if (ours) {
                    ++packets;
                    avcodec_send_packet(codec, packet.get());
                }
                av_packet_unref(packet.get());
                if (!ours)
                    continue;
            }
        }
        while (avcodec_receive_frame(codec, frame.get()) == 0) {
            if (frame->key_frame)
                return frame;
            // The clone holds its own reference to the picture's buffers, so it outlives the unref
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

// Through RGB, so that the movie's own colour matrix and range are undone
// before the picture is coded the JPEG way.
std::optional<RasterImage> toImage(const AVFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    const platform::ffmpeg::Scaler scaler =
        platform::ffmpeg::rgbScaler(nullptr, frame, frame.width, frame.height, AV_PIX_FMT_RGB24,
                                    SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT);
    if (!scaler)
        return std::nullopt;
    // Rows are packed without padding, three bytes a pixel: a width of 1920 gives a stride of
    // 5760. Widening to size_t first keeps the product out of 32-bit arithmetic.
    std::vector<uint8_t> rgb(size_t(frame.width) * frame.height * 3);
    uint8_t* target[4] = {rgb.data(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {frame.width * 3, 0, 0, 0};
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, target, targetStride) != frame.height)
        return std::nullopt;

    RasterImage image = RasterImage::black(frame.width, frame.height, 1);
    if (!ffmpeg::drawPlanar(target, targetStride, frame.width, frame.height, AV_PIX_FMT_RGB24, true, image))
        return std::nullopt;
    return image;
}

}  // namespace

std::optional<RasterImage> ffmpeg::keyFrameNear(const std::string& path, double seconds,
                                                const VideoFrameGrab::Limits& limits, std::stop_token stop)
{
    std::string ignored;
    const std::unique_ptr<BoundedInput> file =
        BoundedInput::open(path, {limits.time, limits.bytes, kStreamProbeBytes}, std::move(stop), ignored);
    if (!file)
        return std::nullopt;
    std::optional<platform::ffmpeg::VideoStream> video = platform::ffmpeg::openVideoStream(*file->format(), ignored);
    if (!video)
        return std::nullopt;
    AVStream* stream = video->stream;
    AVCodecContext* codec = video->codec.get();

    // In a 1/90000 time base 2.5 s becomes 225000; a stream that starts at 9000 then has its
    // target at 234000, since its timestamps count from there.
    int64_t target = av_rescale_q(llround(seconds * AV_TIME_BASE), AVRational{1, AV_TIME_BASE}, stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE)
        target += stream->start_time;
    const int64_t keyFrame = nearestKeyFrame(stream, target);
    av_seek_frame(file->format(), stream->index, keyFrame != AV_NOPTS_VALUE ? keyFrame : target, AVSEEK_FLAG_BACKWARD);
    // Drops what the decoder still holds from before the seek, which would not fit the packets
    // that follow.
    avcodec_flush_buffers(codec);

    Frame picture = decodeFirstPicture(file->format(), codec, stream->index, *file);
    if (!picture)
        return std::nullopt;
    return toImage(*picture);
}
