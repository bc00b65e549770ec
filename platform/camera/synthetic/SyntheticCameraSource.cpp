/*
 * Draws NightScene frames on the loop's clock and delivers them. A FramePump calls makeFrame,
 * which reads position, preset and exposure under mutex_, rebuilds the scene when its size or seed
 * no longer fits, and renders. A custom exposure is stored by a timer one interval after the
 * request, so frames drawn before then still show the old setting.
 */
#include "platform/camera/synthetic/SyntheticCameraSource.h"

namespace platform {

namespace {

bool isPortrait(ImageOrientation orientation)
{
    return orientation == ImageOrientation::Portrait || orientation == ImageOrientation::PortraitUpsideDown;
}

}  // namespace

CameraFormat SyntheticCameraSource::formatOf(CameraPosition position, CapturePreset preset,
                                             ImageOrientation orientation)
{
    CameraFormat format;
    if (position == CameraPosition::Back) {
        format.minISO = 32;
        format.maxISO = 3072;
        format.maxExposureDuration = {333'333, 1'000'000};
    } else {
        format.minISO = 40;
        format.maxISO = 1600;
        format.maxExposureDuration = {250'000, 1'000'000};
    }
    format.minExposureDuration = {125, 1'000'000};
    const auto [wide, narrow] = presetSize(preset);
    // Portrait swaps the sides: a 1920 × 1080 preset becomes 1080 × 1920.
    format.width = isPortrait(orientation) ? narrow : wide;
    format.height = isPortrait(orientation) ? wide : narrow;
    return format;
}

SyntheticCameraSource::SyntheticCameraSource(RunLoop& loop, CapturePreset preset, CameraPosition position)
    : CameraSource(loop, preset, position), position_(position), preset_(preset), epoch_(loop.now())
{
    pump_ = std::make_unique<FramePump>(loop, [this](RunLoop::TimePoint time) { makeFrame(time); });
}

SyntheticCameraSource::~SyntheticCameraSource()
{
    // The pump and the timer both hold `this`, so both go before the members their callbacks use.
    pump_.reset();
    if (settling_)
        loop().cancel(*settling_);
}

CameraFormat SyntheticCameraSource::activeFormat() const
{
    std::lock_guard lock(mutex_);
    return formatOf(position_, preset_, outputImageOrientation());
}

void SyntheticCameraSource::setExposureModeCustom(const CustomExposure& wanted,
                                                  std::function<void(const CustomExposure&)> done)
{
    const CustomExposure applied = clampToFormat(wanted, activeFormat());
    // A newer request replaces one still settling, whose `done` is then not called.
    if (settling_)
        loop().cancel(*settling_);
    settling_ = loop().scheduleAfter(kFrameInterval, [this, applied, done = std::move(done)] {
        settling_.reset();
        {
            std::lock_guard lock(mutex_);
            exposure_ = applied;
        }
        done(applied);
    });
}

bool SyntheticCameraSource::attach(CameraPosition position, CapturePreset preset)
{
    std::lock_guard lock(mutex_);
    position_ = position;
    preset_ = preset;
    // A value kept from one camera could lie outside the other's range: the back goes to ISO 3072,
    // the front to 1600.
    exposure_.reset();
    return true;
}

void SyntheticCameraSource::beginCapture() { pump_->start(kFrameInterval); }
void SyntheticCameraSource::endCapture() { pump_->stop(); }

void SyntheticCameraSource::makeFrame(RunLoop::TimePoint time)
{
    VideoFrame frame;
    {
        std::lock_guard lock(mutex_);
        // activeFormat would lock mutex_ a second time here, so formatOf is called directly.
        const CameraFormat format = formatOf(position_, preset_, outputImageOrientation());
        const uint32_t seed = position_ == CameraPosition::Back ? 1 : 2;
        if (!scene_ || scene_->width() != format.width || scene_->height() != format.height || scene_->seed() != seed)
            scene_ = std::make_unique<NightScene>(format.width, format.height, seed);
        // Automatic exposure settles where a third of the ISO range at 1/30 s puts it.
        const CustomExposure exposure =
            exposure_.value_or(CustomExposure{format.minISO + (format.maxISO - format.minISO) / 3, {1, 30}});
        const double seconds = std::chrono::duration<double>(time - epoch_).count();
        // The number follows the clock, not a counter: 1 s after epoch_ gives 1,000,000 / 33,333 =
        // 30. A time before epoch_ counts as 0.
        const auto frameNumber = uint64_t(std::max<int64_t>(0, (time - epoch_) / kFrameInterval));
        frame = scene_->render(seconds, exposure.iso, exposure.duration.seconds(), frameNumber);
    }
    // Delivery happens with mutex_ released, so a receiver can ask for activeFormat without a
    // deadlock.
    frame.time = time;
    deliver(std::move(frame));
}

}  // namespace platform
