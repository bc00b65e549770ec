/*
 * Decodes a movie file into RGBA pictures without end, going back to the start after the last one.
 * Opening checks the stream, its picture size and its rate, and leaves everything in State. Each
 * request for a picture then alternates between taking a frame from the codec and feeding it a
 * packet, and a frame that comes out is scaled into a picture of the size wanted at that moment.
 * That size is the one value meant to change from other threads; the codec, packet, frame and
 * scaler are unguarded, so calls for pictures must not overlap.
 */
#include "platform/camera/videofile/MovieDecoder.h"

#include "platform/ffmpeg/BoundedInput.h"
#include "platform/ffmpeg/VideoStream.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

namespace {

constexpr int32_t kLongestSide = 8192;
constexpr RunLoop::Duration kDefaultInterval = std::chrono::microseconds(33'333);

// swscale's vector code writes rows in whole blocks, past the last pixel of
// a row whose bytes are no multiple of the block: rows padded to 64 bytes
// keep it inside the picture.
constexpr int32_t kRowAlignment = 64;

// A stride that is no multiple of 64 is rounded up and the buffer made anew: 400 bytes become (400
// + 63) / 64 * 64 = 448. An empty picture is returned as it is, for the caller to check.
VideoFrame paddedPicture(int32_t width, int32_t height)
{
    VideoFrame picture = VideoFrame::black(width, height);
    if (picture.isEmpty() || picture.stride % kRowAlignment == 0)
        return picture;
    picture.stride = (picture.stride + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    picture.pixels.assign(std::size_t(picture.stride) * std::size_t(height), 0);
    // Opaque black again, since the new buffer was filled with zeros. Stepping by 4 through the
    // whole buffer stays on the alpha bytes in each row, as the padded stride is a multiple of 4.
    for (std::size_t alpha = 3; alpha < picture.pixels.size(); alpha += 4)
        picture.pixels[alpha] = 255;
    return picture;
}

bool usableSize(int32_t width, int32_t height)
{
    return width > 0 && height > 0 && width <= kLongestSide && height <= kLongestSide;
}

// Aligned as one word, so that an atomic one needs no lock.
struct alignas(8) PictureSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Never enlarged; each side at least one pixel.
PictureSize fitted(PictureSize movie, int32_t longSide, int32_t shortSide)
{
    // The long limit goes with the movie's longer side, whichever that is. Within 1280 x 720, both
    // 1920 x 1080 and 1080 x 1920 get the scale 2/3 and come out as 1280 x 720 and 720 x 1280.
    const bool wide = movie.width >= movie.height;
    const double scale = std::min({1.0, double(longSide) / (wide ? movie.width : movie.height),
                                   double(shortSide) / (wide ? movie.height : movie.width)});
    // Rounding can reach zero on a very flat movie: 8192 x 2 within 1280 x 720 has the scale
    // 0.156, and its height of 0.31 is raised to 1.
    return {std::max<int32_t>(1, int32_t(std::lround(movie.width * scale))),
            std::max<int32_t>(1, int32_t(std::lround(movie.height * scale)))};
}

}  // namespace

struct MovieDecoder::State {
    Limits limits;
    // Declared before the codec, packet and frame, so that it is destroyed after them; the stream
    // pointer in `video` is used along with its format context.
    std::unique_ptr<ffmpeg::BoundedInput> file;
    ffmpeg::VideoStream video;
    ffmpeg::Packet packet{av_packet_alloc()};
    ffmpeg::Frame frame{av_frame_alloc()};
    ffmpeg::Scaler scaler;
    PictureSize movie;
    // Of the pictures, set from any thread.
    std::atomic<PictureSize> size;
    RunLoop::Duration interval = kDefaultInterval;
    // Set once the codec has been told that no more packets come; until a rewind, nothing more is
    // read from the file.
    bool draining = false;
    // Tells a movie that has ended from one that gives nothing: without it, a file with no
    // decodable frame would be rewound again and again.
    bool pictureThisPass = false;

    AVFormatContext* input() const { return file->format(); }
    AVCodecContext* codec() const { return video.codec.get(); }

    // Seeks to the stream's own first timestamp, which need not be 0. The flush is what lets a
    // codec that has reached its end take packets again. On a failed seek the flags stay as they
    // were, so the next call meets the end again and retries.
    bool rewind()
    {
        const int64_t start = video.stream->start_time != AV_NOPTS_VALUE ? video.stream->start_time : 0;
        if (av_seek_frame(input(), video.stream->index, start, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        avcodec_flush_buffers(codec());
        draining = false;
        pictureThisPass = false;
        return true;
    }

    std::optional<VideoFrame> convert()
    {
        // Checked for each frame, because the size in the stream may differ from the one seen at
        // opening.
        if (!usableSize(frame->width, frame->height))
            return std::nullopt;
        // Loaded once, so that scaler, buffer and row count agree even when fitWithin() stores
        // another size meanwhile.
        const auto [width, height] = size.load();
        scaler = ffmpeg::rgbScaler(std::move(scaler), *frame, width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR);
        if (!scaler)
            return std::nullopt;
        VideoFrame picture = paddedPicture(width, height);
        uint8_t* target[4] = {picture.pixels.data(), nullptr, nullptr, nullptr};
        const int targetStride[4] = {picture.stride, 0, 0, 0};
        if (picture.isEmpty() ||
            sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, target, targetStride) != height)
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
    state->file = ffmpeg::BoundedInput::open(
        path, {limits.openTime, ffmpeg::BoundedInput::Limits{}.bytes, limits.probeBytes}, {}, error);
    if (!state->file)
        return nullptr;
    std::string why;
    std::optional<ffmpeg::VideoStream> video = ffmpeg::openVideoStream(*state->input(), why);
    if (!video) {
        error = why + " in " + path;
        return nullptr;
    }
    state->video = std::move(*video);
    // Both were allocated when State was constructed; this is the first place that can report a
    // failure.
    if (!state->packet || !state->frame) {
        error = "out of memory";
        return nullptr;
    }
    const AVStream* stream = state->video.stream;
    state->movie = {stream->codecpar->width, stream->codecpar->height};
    state->size = state->movie;
    if (!usableSize(state->movie.width, state->movie.height)) {
        error = "unusable picture size in " + path;
        return nullptr;
    }
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        // Holds the interval between 1/60 s and 1 s: 25 pictures a second give 0.04 s, 120 give
        // 1/60 s instead of 1/120 s.
        const double seconds = std::clamp(double(rate.den) / rate.num, 1.0 / 60, 1.0);
        state->interval = std::chrono::duration_cast<RunLoop::Duration>(std::chrono::duration<double>(seconds));
    }
    return std::unique_ptr<MovieDecoder>(new MovieDecoder(std::move(state)));
}

void MovieDecoder::fitWithin(int32_t longSide, int32_t shortSide)
{
    // Computed from the movie's own size, not the current one, so a later call with larger limits
    // gets the detail back.
    state_->size = fitted(state_->movie, longSide, shortSide);
}

int32_t MovieDecoder::width() const { return state_->size.load().width; }
int32_t MovieDecoder::height() const { return state_->size.load().height; }
RunLoop::Duration MovieDecoder::frameInterval() const { return state_->interval; }

// Frames the codec already holds are taken before another packet is read, since one packet may
// yield none or several. Only an EAGAIN leads on to reading; the end of the codec's output leads
// to a rewind and a new pass within the same call, under the same deadline and budget.
std::optional<VideoFrame> MovieDecoder::next(std::stop_token stop, std::string& error)
{
    State& s = *state_;
    s.file->rearm(s.limits.frameTime, std::move(stop));
    for (int32_t packets = 0; packets < s.limits.maxPackets && !s.file->interrupted();) {
        const int received = avcodec_receive_frame(s.codec(), s.frame.get());
        if (received == 0) {
            s.pictureThisPass = true;
            auto picture = s.convert();
            av_frame_unref(s.frame.get());
            if (picture)
                return picture;
            // A frame that cannot be converted is skipped, yet it counts as a picture of this
            // pass, so the search goes on until the limits end it.
            continue;
        }
        if (received == AVERROR_EOF) {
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
        // The end, or a damaged or cut-off file, or a stop: what was read so
        // far is shown, then the movie starts again.
        if (av_read_frame(s.input(), s.packet.get()) < 0) {
            // The null packet makes the codec release the frames it was holding back for
            // reordering, and then report its end, which starts the rewind above.
            s.draining = true;
            avcodec_send_packet(s.codec(), nullptr);
            continue;
        }
        // Packets of other streams, such as sound, do not use up the budget; only the deadline
        // bounds them.
        if (s.packet->stream_index == s.video.stream->index) {
            ++packets;
            avcodec_send_packet(s.codec(), s.packet.get());
        }
        av_packet_unref(s.packet.get());
    }
    if (s.file->stopRequested())
        error = "stopped";
    else
        error = s.file->interrupted() ? "the movie took too long to decode" : "no picture within the packet budget";
    return std::nullopt;
}

}  // namespace platform
