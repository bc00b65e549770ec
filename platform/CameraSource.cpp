/*
 * Does the part of a camera that is the same for each device. Frames enter through deliver, are
 * mirrored in place, answer the waiting stills and then go to the frame handler unless capture is
 * paused. Starting, stopping and re-attaching hold control_ around the back-end's hooks, while
 * delivery_ guards the frame handler and the waiting stills. Exposure values collect as pending
 * until commitExposure sends them and committed clears the marks. The first failure is kept for
 * good and leads to a stop on the main loop.
 */
#include "platform/CameraSource.h"

#include "platform/StopToken.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kIsoTolerance = 0.00001f;

// Swaps whole 32-bit pixels, so the bytes within a pixel keep their order; only the first `width`
// pixels of a row are touched.
void mirrorHorizontally(VideoFrame& frame)
{
    for (int32_t y = 0; y < frame.height; ++y) {
        auto* pixels = reinterpret_cast<uint32_t*>(frame.row(y));
        std::reverse(pixels, pixels + frame.width);
    }
}

}  // namespace

FrameSize presetSize(CapturePreset preset)
{
    switch (preset) {
    case CapturePreset::Photo:
        return {1920, 1080};
    case CapturePreset::Preset640x480:
        return {640, 480};
    case CapturePreset::High:
    case CapturePreset::Preset1280x720:
        break;
    }
    return {1280, 720};
}

bool sameExposureTime(ExposureTime a, ExposureTime b)
{
    // 1/64 equals 2/128 because 1 * 128 == 2 * 64. The products are taken in 64 bits, where two
    // 32-bit factors cannot overflow.
    return a.denominator >= 1 && b.denominator >= 1 &&
           int64_t(a.numerator) * b.denominator == int64_t(b.numerator) * a.denominator;
}

CustomExposure clampToFormat(const CustomExposure& wanted, const CameraFormat& format)
{
    CustomExposure applied = wanted;
    applied.iso = std::isnan(wanted.iso) ? format.minISO : std::clamp(wanted.iso, format.minISO, format.maxISO);
    const double longest = format.maxExposureDuration.seconds();
    const double shortest = format.minExposureDuration.seconds();
    const double seconds = wanted.duration.seconds();
    // With a range of 1/1000 s to 1/3 s, a wish for 1/2 s becomes 1/3 and one for 1/8000 s becomes
    // 1/1000; a time in between keeps its own fraction. Invalid fractions are caught first, as
    // seconds() gives 0 for a bad denominator and would lead to the shortest time.
    if (wanted.duration.denominator < 1 || wanted.duration.numerator <= 0 || seconds > longest)
        applied.duration = {int32_t(format.maxExposureDuration.value), format.maxExposureDuration.timescale};
    else if (seconds < shortest)
        applied.duration = {int32_t(format.minExposureDuration.value), format.minExposureDuration.timescale};
    return applied;
}

CameraSource::CameraSource(RunLoop& loop, CapturePreset preset, CameraPosition position)
    : loop_(loop), position_(position), preset_(preset), frontNow_(position == CameraPosition::Front)
{
}

// Posted calls and exposure completions check this token and then leave the destroyed object
// alone.
CameraSource::~CameraSource() { life_.request_stop(); }

void CameraSource::setFrameHandler(FrameHandler handler)
{
    // deliver calls the handler with this lock held, so a replacement from another thread waits
    // for the call under way.
    std::lock_guard lock(delivery_);
    frameHandler_ = std::move(handler);
}

void CameraSource::startCameraCapture()
{
    std::lock_guard lock(control_);
    // The failure is never cleared, so a source that failed cannot be started again.
    if (running_ || failure())
        return;
    // Set before the device starts, since deliver drops frames while this is false.
    running_ = true;
    beginCapture();
}

void CameraSource::stopCameraCapture()
{
    std::vector<StillHandler> stills;
    {
        std::lock_guard lock(control_);
        if (!running_)
            return;
        running_ = false;
        endCapture();
        // capturePhoto tests running_ under this lock. A request therefore either is in stills_
        // before the swap or finds capture stopped and is answered at once; none is left waiting.
        std::lock_guard frames(delivery_);
        stills.swap(stills_);
    }
    // Called after both locks are released, so a handler may start capture again; control_ is not
    // recursive.
    for (auto& still : stills)
        still(nullptr, "capture stopped");
}

void CameraSource::pauseCameraCapture() { paused_ = true; }
void CameraSource::resumeCameraCapture() { paused_ = false; }

void CameraSource::capturePhoto(StillHandler handler)
{
    {
        std::lock_guard lock(delivery_);
        if (running_) {
            stills_.push_back(std::move(handler));
            return;
        }
    }
    handler(nullptr, failure().value_or("capture is not running"));
}

std::optional<std::string> CameraSource::failure() const
{
    std::lock_guard lock(failureMutex_);
    return failure_;
}

void CameraSource::setFailureHandler(std::function<void(const std::string&)> handler)
{
    failureHandler_ = std::move(handler);
}

void CameraSource::rotateCamera()
{
    const CameraPosition other = position_ == CameraPosition::Back ? CameraPosition::Front : CameraPosition::Back;
    std::lock_guard lock(control_);
    if (running_)
        endCapture();
    // When there is no other device, position and exposure stay as they were and the old device
    // resumes below. running_ stays true throughout, so stills asked for meanwhile wait for the
    // next frame.
    if (attach(other, preset_)) {
        position_ = other;
        frontNow_ = other == CameraPosition::Front;
        customExposure_.reset();
    }
    if (running_)
        beginCapture();
}

void CameraSource::setCaptureSessionPreset(CapturePreset preset)
{
    std::lock_guard lock(control_);
    if (running_)
        endCapture();
    if (attach(position_, preset)) {
        preset_ = preset;
        customExposure_.reset();
    }
    if (running_)
        beginCapture();
}

void CameraSource::setOutputImageOrientation(ImageOrientation orientation) { orientation_ = orientation; }

IsoRange CameraSource::isoRange() const
{
    const CameraFormat format = activeFormat();
    return {format.minISO, format.maxISO};
}

bool CameraSource::setFocusPointOfInterest(FocusPoint point)
{
    if (!lockForConfiguration())
        return false;
    const bool supported = isFocusPointOfInterestSupported();
    if (supported)
        setFocusPoint(point);
    unlockForConfiguration();
    return supported;
}

void CameraSource::setPendingISO(float iso)
{
    if (std::fabs(iso - pendingISO_) < kIsoTolerance)
        return;
    pendingISO_ = iso;
    isoPending_ = true;
}

void CameraSource::setPendingExposureTime(ExposureTime time)
{
    if (sameExposureTime(time, pendingTime_))
        return;
    pendingTime_ = time;
    timePending_ = true;
}

void CameraSource::commitExposure()
{
    // The lock is tried last, so no early return leaves the device locked, and a failed lock
    // leaves the pending marks set.
    if (!isExposurePending() || inFlight_ || !lockForConfiguration())
        return;
    inFlight_ = true;
    // The lambda carries its own copy of the token, which it can still ask when the source is
    // gone.
    setExposureModeCustom({pendingISO_, pendingTime_}, [this, life = life_.get_token()](const CustomExposure& applied) {
        if (!life.stop_requested())
            committed(applied);
    });
    unlockForConfiguration();
}

void CameraSource::committed(const CustomExposure& applied)
{
    isoPending_ = false;
    timePending_ = false;
    inFlight_ = false;
    customExposure_ = applied;
    if (exposureCompleted_)
        exposureCompleted_();
}

void CameraSource::deliver(VideoFrame frame)
{
    if (!running_ || frame.isEmpty())
        return;
    if (frontNow_ ? mirrorFront_ : mirrorRear_)
        mirrorHorizontally(frame);
    // From here on the frame is const and shared by the stills and the handler, so mirroring has
    // to come first.
    const auto shared = std::make_shared<const VideoFrame>(std::move(frame));
    std::lock_guard lock(delivery_);
    std::vector<StillHandler> stills;
    // Emptying the list first lets a still handler ask for another photo: the recursive lock
    // admits it, and the request waits for the next frame.
    stills.swap(stills_);
    for (auto& still : stills)
        still(shared, std::nullopt);
    if (!paused_ && frameHandler_)
        frameHandler_(shared);
}

void CameraSource::fail(const std::string& why)
{
    {
        std::lock_guard lock(failureMutex_);
        // Later failures end here, so the first reason stands and the handler is told once.
        if (failure_)
            return;
        failure_ = why;
    }
    std::vector<StillHandler> stills;
    {
        std::lock_guard lock(delivery_);
        stills.swap(stills_);
    }
    for (auto& still : stills)
        still(nullptr, why);
    // Stills asked for between the swap above and this call are answered by stopCameraCapture.
    postUnlessStopped(loop_, life_.get_token(), [this, why] {
        stopCameraCapture();
        if (failureHandler_)
            failureHandler_(why);
    });
}

}  // namespace platform
