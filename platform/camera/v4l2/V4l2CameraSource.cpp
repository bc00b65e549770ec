/*
 * Captures RGB video through libv4l2 and delivers it as four-byte pixels. open negotiates the
 * format and finds the exposure and gain controls; beginCapture starts a thread that polls, reads
 * and converts images until endCapture clears streaming_ and joins it. The thread uses the
 * descriptor, path and sizes without a lock, so capture has to be ended before open or close
 * changes them. Errors at opening and in the thread are reported through fail.
 */
#include "platform/camera/v4l2/V4l2CameraSource.h"

#include "platform/RetryOnInterrupt.h"
#include "platform/camera/v4l2/CaptureDevices.h"

#include <libv4l2.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Also bounds how long endCapture waits on a silent camera, as the reader looks at streaming_
// again after each timeout.
constexpr int kPollMilliseconds = 200;
// 64 MiB, the most that read will allocate for its image buffer.
constexpr uint32_t kLargestImage = 64u << 20;

// Goes through libv4l2 and not the kernel directly, so that the library can offer RGB24 on cameras
// that produce another format and convert the images it reads.
int ioctl(int descriptor, unsigned long request, void* argument)
{
    return retryOnInterrupt([&] { return v4l2_ioctl(descriptor, request, argument); });
}

// A control that is missing, disabled or not an integer gives nullopt, and callers then leave it
// alone.
std::optional<ControlRange> queryControl(int descriptor, uint32_t id)
{
    v4l2_queryctrl query{};
    query.id = id;
    if (ioctl(descriptor, VIDIOC_QUERYCTRL, &query) < 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED) ||
        query.type != V4L2_CTRL_TYPE_INTEGER)
        return std::nullopt;
    return ControlRange{query.minimum, query.maximum, query.step, query.default_value};
}

bool setControl(int descriptor, uint32_t id, int32_t value)
{
    v4l2_control control{id, value};
    return ioctl(descriptor, VIDIOC_S_CTRL, &control) == 0;
}

bool isCapture(int descriptor)
{
    v4l2_capability capability{};
    return ioctl(descriptor, VIDIOC_QUERYCAP, &capability) == 0 && capturesVideo(capability);
}

}  // namespace

V4l2CameraSource::V4l2CameraSource(RunLoop& loop, const std::string& path, CapturePreset preset,
                                   CameraPosition position)
    : CameraSource(loop, preset, position)
{
    std::string error;
    if (!open(path, preset, error))
        fail(error);
}

V4l2CameraSource::~V4l2CameraSource()
{
    // The reader must have finished before the descriptor it polls is closed.
    endCapture();
    close();
}

bool V4l2CameraSource::open(const std::string& path, CapturePreset preset, std::string& error)
{
    // Kept in a local until the format is accepted, so a failure leaves any device already open,
    // and its sizes, untouched.
    const int descriptor = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = "cannot open the camera " + path + ": " + std::strerror(errno);
        return false;
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    const FrameSize wanted = presetSize(preset);
    format.fmt.pix.width = uint32_t(wanted.width);
    format.fmt.pix.height = uint32_t(wanted.height);
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    // VIDIOC_S_FMT may succeed with values other than those asked for, so the answer is checked
    // before use. At 1920 × 1080 a line needs at least 5760 bytes and, with lines of that length,
    // the image at least 6,220,800.
    if (!isCapture(descriptor) || ioctl(descriptor, VIDIOC_S_FMT, &format) < 0 ||
        format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24 || format.fmt.pix.width == 0 || format.fmt.pix.height == 0 ||
        format.fmt.pix.bytesperline < 3 * format.fmt.pix.width || format.fmt.pix.sizeimage > kLargestImage ||
        format.fmt.pix.sizeimage < format.fmt.pix.bytesperline * format.fmt.pix.height) {
        v4l2_close(descriptor);
        error = "no RGB video capture on " + path;
        return false;
    }
    close();
    descriptor_ = descriptor;
    path_ = path;
    width_ = int32_t(format.fmt.pix.width);
    height_ = int32_t(format.fmt.pix.height);
    bytesPerLine_ = format.fmt.pix.bytesperline;
    imageBytes_ = format.fmt.pix.sizeimage;
    exposure_ = queryControl(descriptor, V4L2_CID_EXPOSURE_ABSOLUTE);
    // gainControl_ remembers which of the two gain controls answered, since setExposureModeCustom
    // must write to the one whose range is in gain_.
    gainControl_ = V4L2_CID_GAIN;
    gain_ = queryControl(descriptor, gainControl_);
    if (!gain_)
        gain_ = queryControl(descriptor, gainControl_ = V4L2_CID_ANALOGUE_GAIN);
    // Starts with automatic exposure time. The result is ignored, so a device without this control
    // still opens.
    setControl(descriptor, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY);
    return true;
}

void V4l2CameraSource::close()
{
    if (descriptor_ >= 0)
        v4l2_close(descriptor_);
    descriptor_ = -1;
}

CameraFormat V4l2CameraSource::activeFormat() const
{
    CameraFormat format;
    const IsoRange iso = v4l2controls::isoRange(gain_);
    format.minISO = iso.low;
    format.maxISO = iso.high;
    // The control counts in units of 100 µs, so 333 is 33.3 ms. Without it the range is that
    // single value.
    const ControlRange exposure = exposure_.value_or(ControlRange{333, 333, 1, 333});  // 1/30 s
    format.minExposureDuration = v4l2controls::shortestExposure(exposure);
    format.maxExposureDuration = v4l2controls::longestExposure(exposure);
    format.width = width_;
    format.height = height_;
    return format;
}

void V4l2CameraSource::setExposureModeCustom(const CustomExposure& wanted,
                                             std::function<void(const CustomExposure&)> done)
{
    const CustomExposure applied = clampToFormat(wanted, activeFormat());
    // Manual mode comes first, because a driver may refuse an exposure time while automatic
    // exposure is in charge.
    setControl(descriptor_, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL);
    if (exposure_)
        setControl(descriptor_, V4L2_CID_EXPOSURE_ABSOLUTE, v4l2controls::exposureValue(applied.duration, *exposure_));
    if (gain_)
        setControl(descriptor_, gainControl_, v4l2controls::gainValue(applied.iso, *gain_));
    // The driver takes the values at once; the device reports no settling.
    loop().post([done = std::move(done), applied] { done(applied); });
}

// Switching to the other camera keeps the old device open until the new one is accepted. Reopening
// the same device closes it first, so a failure there leaves nothing open.
bool V4l2CameraSource::attach(CameraPosition position, CapturePreset preset)
{
    std::string path = path_;
    if (position != cameraPosition()) {
        const auto other = v4l2controls::deviceFacing(captureDevices(), path_, position);
        if (!other)
            return false;
        path = *other;
    } else {
        close();  // the same device, opened again with the new size
    }
    std::string error;
    if (open(path, preset, error))
        return true;
    // With the old device still open, returning false is enough; with none left, the source itself
    // has failed.
    if (descriptor_ < 0)
        fail(error);
    return false;
}

void V4l2CameraSource::beginCapture()
{
    if (descriptor_ < 0 || streaming_)
        return;
    streaming_ = true;
    reader_ = std::thread([this] { read(); });
}

void V4l2CameraSource::endCapture()
{
    // The flag is cleared before the join, or the reader would not leave its loop. A thread cannot
    // join itself, so a call from the reader just clears the flag.
    streaming_ = false;
    if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id())
        reader_.join();
}

void V4l2CameraSource::read()
{
    // Sized once for the whole run from the format that open accepted.
    std::vector<uint8_t> image(imageBytes_);
    while (streaming_) {
        pollfd ready{descriptor_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kPollMilliseconds);
        if (polled == 0 || (polled < 0 && errno == EINTR))
            continue;
        if (polled < 0 || (ready.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            // Returning leaves streaming_ set; endCapture clears it and joins the finished thread,
            // and until then beginCapture does nothing.
            fail("the camera " + path_ + " stopped answering");
            return;
        }
        const ssize_t got = v4l2_read(descriptor_, image.data(), image.size());
        // The descriptor is non-blocking, so a read may find no image even after poll reported
        // one.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got < 0) {
            fail("the camera " + path_ + " is gone: " + std::strerror(errno));
            return;
        }
        // A short image is dropped, since the loop below reads every line: 720 lines of 3840 bytes
        // need 2,764,800.
        if (std::size_t(got) < std::size_t(bytesPerLine_) * height_)
            continue;
        VideoFrame frame = VideoFrame::black(width_, height_);
        for (int32_t y = 0; y < height_; ++y) {
            // Lines may be padded beyond 3 × width, so each starts from bytesPerLine_ and not
            // where the last one ended.
            const uint8_t* in = image.data() + std::size_t(y) * bytesPerLine_;
            uint8_t* out = frame.row(y);
            // Three bytes in, four out: the fourth keeps the value VideoFrame::black gave it.
            for (int32_t x = 0; x < width_; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
        frame.time = loop().now();
        deliver(std::move(frame));
    }
}

}  // namespace platform
