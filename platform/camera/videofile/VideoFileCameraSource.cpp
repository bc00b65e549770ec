/*
 * Plays a decoded movie as camera frames: the pump calls makeFrame() with a time, which decodes
 * one picture, stamps it and delivers it. Each run of capture has its own stop source, so ending
 * the run also ends a decode under way. If the movie does not open, there is no decoder and no
 * pump, and starting or ending capture does nothing.
 */
#include "platform/camera/videofile/VideoFileCameraSource.h"

namespace platform {

VideoFileCameraSource::VideoFileCameraSource(RunLoop& loop, const std::string& path, CapturePreset preset,
                                             CameraPosition position)
    : CameraSource(loop, preset, position)
{
    std::string error;
    decoder_ = MovieDecoder::open(path, error);
    if (!decoder_) {
        fail(error);
        return;
    }
    attach(position, preset);
    pump_ = std::make_unique<FramePump>(loop, [this](RunLoop::TimePoint time) { makeFrame(time); });
}

bool VideoFileCameraSource::attach(CameraPosition, CapturePreset preset)
{
    if (!decoder_)
        return true;
    const auto [longSide, shortSide] = presetSize(preset);
    decoder_->fitWithin(longSide, shortSide);
    return true;
}

VideoFileCameraSource::~VideoFileCameraSource()
{
    // The stop goes first, so that a decode under way gives up before the pump is destroyed. The
    // timer is cancelled because its callback uses this object.
    stopRun();
    pump_.reset();
    if (settling_)
        loop().cancel(*settling_);
}

CameraFormat VideoFileCameraSource::activeFormat() const
{
    CameraFormat format{32, 2000, {125, 1'000'000}, {1, 4}, 0, 0};
    if (decoder_) {
        format.width = decoder_->width();
        format.height = decoder_->height();
    }
    return format;
}

RunLoop::Duration VideoFileCameraSource::frameInterval() const
{
    return decoder_ ? decoder_->frameInterval() : RunLoop::Duration::zero();
}

void VideoFileCameraSource::setExposureModeCustom(const CustomExposure& wanted,
                                                  std::function<void(const CustomExposure&)> done)
{
    // A newer request replaces one still settling, whose `done` is then never called.
    if (settling_)
        loop().cancel(*settling_);
    settling_ = loop().scheduleAfter(frameInterval(),
                                     [this, applied = clampToFormat(wanted, activeFormat()), done = std::move(done)] {
                                         settling_.reset();
                                         done(applied);
                                     });
}

void VideoFileCameraSource::beginCapture()
{
    if (!pump_)
        return;
    {
        std::lock_guard lock(runMutex_);
        // A stop source stays stopped once asked, so each run needs a new one, in place before the
        // pump can ask for a frame.
        run_ = std::stop_source();
    }
    pump_->start(decoder_->frameInterval());
}

void VideoFileCameraSource::endCapture()
{
    if (!pump_)
        return;
    pump_->stop();
    stopRun();
}

void VideoFileCameraSource::stopRun()
{
    std::lock_guard lock(runMutex_);
    run_.request_stop();
}

void VideoFileCameraSource::makeFrame(RunLoop::TimePoint time)
{
    // The token is copied and the lock released before decoding; holding it would make stopRun()
    // wait for the very picture it is meant to end.
    std::stop_token stop;
    {
        std::lock_guard lock(runMutex_);
        stop = run_.get_token();
    }
    std::string error;
    std::optional<VideoFrame> frame;
    {
        std::lock_guard lock(mutex_);
        frame = decoder_->next(stop, error);
    }
    // A stopped run delivers nothing, and its "stopped" error is not reported as a camera failure.
    if (stop.stop_requested())
        return;
    if (!frame) {
        fail(error);
        return;
    }
    frame->time = time;
    deliver(std::move(*frame));
}

}  // namespace platform
