/*
 * Writes an MP4 movie with H.264 video and, when asked for, AAC sound through FFmpeg. Opening sets
 * up the encoders and streams first, then creates the file and writes its header. Each picture is
 * converted to YUV and encoded at once, while sound waits in a queue until it fills an encoder
 * frame; packets of both go through one drain into the file. The first error is kept and makes
 * later additions fail. finish must come last: it empties the queue and both encoders, writes the
 * trailer and closes the file.
 */
#include "camera/ffmpeg/FfmpegMovieEncoder.h"

#include "platform/ffmpeg/FfmpegPointers.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Fine enough for any camera's frame times.
constexpr AVRational kVideoTimeBase{1, 90000};
// Told to the encoder and used for the first frame's duration; the frames' real times come from
// their timestamps.
constexpr AVRational kNominalFrameRate{30, 1};
constexpr int64_t kAudioBitRate = 128000;

using platform::ffmpeg::Codec;
using platform::ffmpeg::Frame;

// av_strerror fills the buffer with a generic text even for a code it does not know, so the result
// is readable either way.
std::string describe(const std::string& what, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return what + ": " + text;
}

// libx264 where FFmpeg has it, else whichever H.264 encoder it has.
const AVCodec* videoEncoder()
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    return codec ? codec : avcodec_find_encoder(AV_CODEC_ID_H264);
}

using Settings = MovieEncoder::Settings;

// Everything of one movie being written.
struct Streams {
    platform::ffmpeg::Output output;
    Codec video;
    Codec audio;
    // Both streams belong to `output` and are valid only as long as it is.
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    Frame picture;
    Frame sound;
    platform::ffmpeg::Packet packet{av_packet_alloc()};
    platform::ffmpeg::Scaler scaler;
    platform::ffmpeg::AudioFifo fifo;
    // One buffer per channel, kept between calls so that its memory is reused.
    std::vector<std::vector<float>> planes;
    // No value until the first frame, which therefore has no gap to measure.
    int64_t lastVideoPts = AV_NOPTS_VALUE;
    // The last gap between frames, in the video's time base: what each
    // packet lasts, so that the movie's last frame lasts as its others do.
    int64_t frameDuration = kVideoTimeBase.den / kNominalFrameRate.num;
    // Counted in sample frames; empty until the first sound at or after time zero arrives.
    std::optional<int64_t> nextAudioPts;
    AudioFormat audioFormat;
    std::string error;
    bool finished = false;

    // Keeps the first reason, since later failures tend to follow from it, and returns false so
    // that callers can return it directly.
    bool fail(std::string text)
    {
        if (error.empty())
            error = std::move(text);
        return false;
    }

    bool open(const Settings& settings)
    {
        // YUV 4:2:0 stores one colour sample for each 2 by 2 pixels, hence the even sizes.
        if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2)
            return fail("the frame size must be even and positive");
        if (settings.audio && (settings.audio->channels <= 0 || settings.audio->sampleRate <= 0))
            return fail("the audio format is not valid");
        if (!packet)
            return fail("out of memory");
        AVFormatContext* opened = nullptr;
        if (avformat_alloc_output_context2(&opened, nullptr, "mp4", settings.path.c_str()) < 0 || !opened)
            return fail("no MP4 writer");
        output.reset(opened);
        // The header describes every stream, so both must be added before it is written, and the
        // file must be open by then.
        if (!openVideo(settings) || (settings.audio && !openAudio(*settings.audio)))
            return false;
        if (const int code = avio_open(&output->pb, settings.path.c_str(), AVIO_FLAG_WRITE); code < 0)
            return fail(describe("cannot create " + settings.path, code));
        if (const int code = avformat_write_header(output.get(), nullptr); code < 0)
            return fail(describe("cannot write the movie", code));
        return true;
    }

    bool openVideo(const Settings& settings)
    {
        const AVCodec* codec = videoEncoder();
        if (!codec)
            return fail("no H.264 encoder");
        video.reset(avcodec_alloc_context3(codec));
        if (!video)
            return fail("out of memory");
        video->width = settings.width;
        video->height = settings.height;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = kVideoTimeBase;
        video->framerate = kNominalFrameRate;
        video->thread_count = settings.threads;
        // What the RGB to YUV conversion below produces, said in the file.
        video->colorspace = AVCOL_SPC_SMPTE170M;
        video->color_range = AVCOL_RANGE_MPEG;
        // MP4 keeps the codec's headers once in the file's own header, not in the packets. The
        // encoder has to know this before it is opened.
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Fast enough to keep up with the camera on two threads, with a
        // short look-ahead, so memory stays flat through a long recording.
        av_opt_set(video->priv_data, "preset", "superfast", 0);
        if (const int code = avcodec_open2(video.get(), codec, nullptr); code < 0)
            return fail(describe("cannot open the H.264 encoder", code));
        // The parameters are copied only after the encoder is open, because opening it produces
        // the headers they carry.
        videoStream = avformat_new_stream(output.get(), nullptr);
        if (!videoStream || avcodec_parameters_from_context(videoStream->codecpar, video.get()) < 0)
            return fail("cannot add the video stream");
        videoStream->time_base = video->time_base;
        picture.reset(av_frame_alloc());
        if (!picture)
            return fail("out of memory");
        // av_frame_get_buffer works out its planes from the format and size, so these come first.
        picture->format = video->pix_fmt;
        picture->width = video->width;
        picture->height = video->height;
        if (av_frame_get_buffer(picture.get(), 0) < 0)
            return fail("out of memory");
        return true;
    }

    bool openAudio(const AudioFormat& format)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            return fail("no AAC encoder");
        audio.reset(avcodec_alloc_context3(codec));
        if (!audio)
            return fail("out of memory");
        audioFormat = format;
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = format.sampleRate;
        av_channel_layout_default(&audio->ch_layout, format.channels);
        audio->bit_rate = kAudioBitRate;
        audio->time_base = AVRational{1, format.sampleRate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int code = avcodec_open2(audio.get(), codec, nullptr); code < 0)
            return fail(describe("cannot open the AAC encoder", code));
        audioStream = avformat_new_stream(output.get(), nullptr);
        if (!audioStream || avcodec_parameters_from_context(audioStream->codecpar, audio.get()) < 0)
            return fail("cannot add the audio stream");
        audioStream->time_base = audio->time_base;
        // The encoder sets its frame size when opened, so the queue is made after that. This is
        // only a starting size, as the queue grows on writing.
        fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, format.channels, audio->frame_size));
        sound.reset(av_frame_alloc());
        if (!fifo || !sound)
            return fail("out of memory");
        planes.resize(std::size_t(format.channels));
        return true;
    }

    // Every packet the encoder has ready, into the file.
    bool drain(AVCodecContext* codec, AVStream* stream)
    {
        // EAGAIN means the encoder wants more input and EOF that it is fully flushed; neither is
        // an error. Writing takes over the packet's data and leaves it blank, so one packet serves
        // every round.
        for (;;) {
            const int code = avcodec_receive_packet(codec, packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return true;
            if (code < 0)
                return fail(describe("encoding failed", code));
            // Set before the rescaling below, as frameDuration is in the encoder's time base.
            if (codec == video.get() && packet->duration == 0)
                packet->duration = frameDuration;
            // Writing the header may change a stream's time base, so it is read here each time. A
            // time of 45000 in 1/90000 becomes 7680 in 1/15360.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int written = av_interleaved_write_frame(output.get(), packet.get()); written < 0)
                return fail(describe("cannot write the movie", written));
        }
    }

    // A null frame tells the encoder that no more will come, and the drain then yields all it held
    // back. Draining after every send also leaves room for the next one.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        if (const int code = avcodec_send_frame(codec, frame); code < 0)
            return fail(describe("encoding failed", code));
        return drain(codec, stream);
    }

    // Whole encoder frames from the queue; with `all`, the rest as a short one.
    bool encodeQueuedAudio(bool all)
    {
        const int frameSize = audio->frame_size;
        // With a frame size of 1024 and 2500 samples queued, two frames go out and 452 samples
        // wait. The encoder takes a short frame only as its last, so `all` is for finish alone.
        while (av_audio_fifo_size(fifo.get()) >= frameSize || (all && av_audio_fifo_size(fifo.get()) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(fifo.get()));
            // The encoder may still hold the previous buffer, so each round lets go of it and gets
            // a new one. This also clears the fields, which must be set again before the buffer is
            // requested.
            av_frame_unref(sound.get());
            sound->format = audio->sample_fmt;
            sound->sample_rate = audio->sample_rate;
            sound->nb_samples = count;
            if (av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout) < 0 ||
                av_frame_get_buffer(sound.get(), 0) < 0)
                return fail("out of memory");
            av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(sound->data), count);
            sound->pts = *nextAudioPts;
            *nextAudioPts += count;
            if (!encode(audio.get(), audioStream, sound.get()))
                return false;
        }
        return true;
    }
};

// Takes no lock of its own, so calls on one encoder must not overlap.
class FfmpegMovieEncoder final : public MovieEncoder {
public:
    explicit FfmpegMovieEncoder(std::unique_ptr<Streams> streams) : streams_(std::move(streams)) {}

    bool addFrame(const platform::VideoFrame& frame, double seconds) override;
    bool addAudio(const AudioSamples& samples, double seconds) override;
    bool finish() override;
    const std::string& error() const override { return streams_->error; }

private:
    std::unique_ptr<Streams> streams_;
};

}  // namespace

// On failure the reason is copied out before the half-built streams are destroyed.
std::unique_ptr<MovieEncoder> ffmpegmovie::open(const MovieEncoder::Settings& settings, std::string& error)
{
    auto streams = std::make_unique<Streams>();
    if (streams->open(settings))
        return std::make_unique<FfmpegMovieEncoder>(std::move(streams));
    error = streams->error;
    return nullptr;
}

bool FfmpegMovieEncoder::addFrame(const platform::VideoFrame& frame, double seconds)
{
    Streams& s = *streams_;
    if (!s.error.empty() || s.finished)
        return false;
    // The converter reads whole rows of 4-byte pixels by stride, so a buffer shorter than that is
    // turned away before it can be read past its end.
    if (frame.isEmpty() || frame.stride < 4 * frame.width ||
        frame.pixels.size() < std::size_t(frame.stride) * std::size_t(frame.height))
        return s.fail("a frame is malformed");
    // The cached call either returns the context it was given or frees it and makes another, so
    // ownership is released to it first. The frame may differ in size from the movie and is then
    // scaled.
    s.scaler.reset(sws_getCachedContext(s.scaler.release(), frame.width, frame.height, AV_PIX_FMT_RGBA, s.video->width,
                                        s.video->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    // The encoder may still refer to the last picture's planes; this gives the frame its own copy
    // if so.
    if (!s.scaler || av_frame_make_writable(s.picture.get()) < 0)
        return s.fail("cannot convert a frame");
    const uint8_t* source[4] = {frame.pixels.data(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {frame.stride, 0, 0, 0};
    sws_scale(s.scaler.get(), source, sourceStride, 0, frame.height, s.picture->data, s.picture->linesize);
    int64_t pts = std::isfinite(seconds) ? std::llround(seconds * kVideoTimeBase.den) : 0;
    if (s.lastVideoPts != AV_NOPTS_VALUE) {
        // Times must rise strictly. A second frame at 1.0 s, 90000 again, is moved to 90001, and
        // one whose time is not finite lands just after the one before.
        pts = std::max(pts, s.lastVideoPts + 1);
        s.frameDuration = pts - s.lastVideoPts;
    }
    s.picture->pts = s.lastVideoPts = pts;
    return s.encode(s.video.get(), s.videoStream, s.picture.get());
}

bool FfmpegMovieEncoder::addAudio(const AudioSamples& samples, double seconds)
{
    Streams& s = *streams_;
    if (!s.error.empty() || s.finished || !s.audio || samples.format != s.audioFormat)
        return false;
    const std::size_t channels = std::size_t(s.audioFormat.channels);
    std::size_t first = 0;
    std::size_t count = samples.samples.size() / channels;
    // Only the first sound kept is placed by `seconds`; what follows is timed by counting samples.
    if (!s.nextAudioPts) {
        const int64_t start = std::isfinite(seconds) ? std::llround(seconds * s.audioFormat.sampleRate) : 0;
        // Sound from before time zero is cut off. A start of -0.01 s at 48000 Hz is -480, so 480
        // samples per channel are skipped and the rest begins at 0. A buffer wholly before zero
        // leaves the start open for the next call.
        first = std::size_t(std::min<int64_t>(std::max<int64_t>(-start, 0), int64_t(count)));
        if (first == count)
            return true;
        s.nextAudioPts = std::max<int64_t>(start, 0);
    }
    count -= first;
    std::vector<void*> pointers;
    for (std::size_t c = 0; c < channels; ++c) {
        s.planes[c].resize(count);
        // Samples arrive interleaved by channel, but the encoder and its queue want one plane per
        // channel.
        for (std::size_t i = 0; i < count; ++i)
            s.planes[c][i] = samples.samples[(first + i) * channels + c];
        pointers.push_back(s.planes[c].data());
    }
    if (av_audio_fifo_write(s.fifo.get(), pointers.data(), int(count)) < int(count))
        return s.fail("out of memory");
    return s.encodeQueuedAudio(false);
}

bool FfmpegMovieEncoder::finish()
{
    Streams& s = *streams_;
    if (s.finished)
        return s.error.empty();
    // Set before the work, so a second call only reports the first one's result and no frame can
    // be added after the flush.
    s.finished = true;
    if (s.error.empty() && s.audio && s.nextAudioPts)
        s.encodeQueuedAudio(true);
    if (s.error.empty())
        s.encode(s.video.get(), s.videoStream, nullptr);
    // The queued sound went in above, so this flush comes after the encoder's last frame.
    if (s.error.empty() && s.audio)
        s.encode(s.audio.get(), s.audioStream, nullptr);
    // The trailer holds the index that players need, and is written only when everything before it
    // succeeded.
    if (s.error.empty())
        if (const int code = av_write_trailer(s.output.get()); code < 0)
            s.fail(describe("cannot finish the movie", code));
    // Runs after a failure too, so the file does not stay open; closing can also bring out a late
    // write error.
    if (const int code = avio_closep(&s.output->pb); code < 0)
        s.fail(describe("cannot close the movie", code));
    return s.error.empty();
}
