/*
 * Opens a camera as a Session and then passes its requests round between the camera and the
 * frames_ thread. requestCompleted puts a finished request in completed_; convertFrames takes it
 * as held_, converts and delivers its buffer without the lock, and queues it again while
 * streaming_ is set. mutex_ guards these members and the exposure still to be sent, and changed_
 * signals both new work and the release of held_. Capture has to be stopped before a session is
 * replaced, because the queues hold bare pointers to the session's requests.
 */
#include "platform/camera/libcamera/LibcameraCameraSource.h"

#include "platform/camera/libcamera/CameraManagerShare.h"
#include "platform/camera/libcamera/FrameConverter.h"
#include "platform/camera/libcamera/MappedPlanes.h"

#include <libcamera/camera.h>
#include <libcamera/camera_manager.h>
#include <libcamera/control_ids.h>
#include <libcamera/formats.h>
#include <libcamera/framebuffer_allocator.h>
#include <libcamera/request.h>

#include <array>
#include <map>

namespace platform {

namespace {

using libcameracontrols::ManualExposure;

constexpr int32_t kManual = 1;  // ExposureTimeModeManual, AnalogueGainModeManual

// Read in both directions, by layoutOf and pixelFormatOf, so each format and each layout may stand
// here only once. A format without an entry is not considered when a stream's offers are
// collected.
const std::array<std::pair<libcamera::PixelFormat, PixelLayout>, 8> kLayouts{{
    {libcamera::formats::XRGB8888, PixelLayout::Xrgb8888},
    {libcamera::formats::NV12, PixelLayout::Nv12},
    {libcamera::formats::NV21, PixelLayout::Nv21},
    {libcamera::formats::YUYV, PixelLayout::Yuyv},
    {libcamera::formats::UYVY, PixelLayout::Uyvy},
    {libcamera::formats::YUV420, PixelLayout::Yuv420},
    {libcamera::formats::RGB888, PixelLayout::Rgb888},
    {libcamera::formats::BGR888, PixelLayout::Bgr888},
}};

std::optional<PixelLayout> layoutOf(const libcamera::PixelFormat& format)
{
    for (const auto& [pixelFormat, layout] : kLayouts)
        if (pixelFormat == format)
            return layout;
    return std::nullopt;
}

libcamera::PixelFormat pixelFormatOf(PixelLayout layout)
{
    for (const auto& [pixelFormat, known] : kLayouts)
        if (known == layout)
            return pixelFormat;
    return {};
}

// Only single numbers of these three types count; an array, a boolean or an empty value gives
// none, and rangeIn then reports the control as absent.
std::optional<double> number(const libcamera::ControlValue& value)
{
    if (value.isArray())
        return std::nullopt;
    switch (value.type()) {
    case libcamera::ControlTypeInteger32:
        return value.get<int32_t>();
    case libcamera::ControlTypeInteger64:
        return double(value.get<int64_t>());
    case libcamera::ControlTypeFloat:
        return value.get<float>();
    default:
        break;
    }
    return std::nullopt;
}

std::optional<libcameracontrols::Range> rangeIn(const libcamera::ControlInfoMap& map, const libcamera::ControlId& id)
{
    const auto entry = map.find(&id);
    if (entry == map.end())
        return std::nullopt;
    const auto minimum = number(entry->second.min());
    const auto maximum = number(entry->second.max());
    return minimum && maximum ? libcameracontrols::rangeOf(*minimum, *maximum) : std::nullopt;
}

// The switch of newer libcamera called `name`, where this camera has it.
const libcamera::ControlId* controlNamed(const libcamera::ControlInfoMap& map, const std::string& name)
{
    // Matching by name needs no control constant at build time, so this also compiles against a
    // libcamera that lacks the switch.
    for (const auto& [id, info] : map)
        if (id->name() == name)
            return id;
    return nullptr;
}

// Without a colour space the defaults hold, BT.601 in limited range. Any encoding other than
// Rec709 is also converted as BT.601.
YuvCoding codingOf(const std::optional<libcamera::ColorSpace>& space)
{
    if (!space)
        return {};
    return {space->ycbcrEncoding == libcamera::ColorSpace::YcbcrEncoding::Rec709,
            space->range == libcamera::ColorSpace::Range::Full};
}

}  // namespace

// One camera acquired and configured, with its buffers and requests.
struct LibcameraCameraSource::Session {
    std::shared_ptr<libcamera::Camera> camera;
    // Set only once acquire() has succeeded, so that dropping a half-opened session does not
    // release a camera it never got.
    bool acquired = false;
    std::unique_ptr<libcamera::CameraConfiguration> configuration;
    std::unique_ptr<libcamera::FrameBufferAllocator> allocator;
    // Keyed by the buffer's address, which is how convert finds the mapping for a completed
    // request.
    std::map<const libcamera::FrameBuffer*, std::unique_ptr<MappedPlanes>> mapped;
    std::vector<std::unique_ptr<libcamera::Request>> requests;
    std::unique_ptr<FrameConverter> converter;
    libcameracontrols::Controls controls;
    const libcamera::ControlId* exposureTimeMode = nullptr;
    const libcamera::ControlId* analogueGainMode = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    // Takes apart in reverse what open built, and copes with a session that open gave up halfway.
    // Requests refer to the buffers, so they go before the buffers are freed, and the camera is
    // released last. An allocator exists only after the configuration was found to have one
    // stream, so at(0) is valid here.
    ~Session()
    {
        requests.clear();
        mapped.clear();
        if (allocator)
            allocator->free(configuration->at(0).stream());
        allocator.reset();
        if (acquired)
            camera->release();
    }

    // Fills either the list of a start or that of a single request. A value that is not set stays
    // out of the list, so the camera keeps its present setting for it.
    void apply(const ManualExposure& manual, libcamera::ControlList& list) const
    {
        if (manual.aeEnable)
            list.set(libcamera::controls::AeEnable, *manual.aeEnable);
        if (manual.exposureTimeManual && exposureTimeMode)
            list.set(exposureTimeMode->id(), libcamera::ControlValue(kManual));
        if (manual.analogueGainManual && analogueGainMode)
            list.set(analogueGainMode->id(), libcamera::ControlValue(kManual));
        if (manual.exposureTime)
            list.set(libcamera::controls::ExposureTime, *manual.exposureTime);
        if (manual.analogueGain)
            list.set(libcamera::controls::AnalogueGain, *manual.analogueGain);
        if (manual.frameDurationLimits)
            list.set(libcamera::controls::FrameDurationLimits,
                     libcamera::Span<const int64_t, 2>(*manual.frameDurationLimits));
    }
};

// The thread starts before the body runs, when there is no session yet. That works because it
// sleeps until completed_ has an entry, and because frames_ is declared last, after the mutex and
// the queue it uses.
LibcameraCameraSource::LibcameraCameraSource(RunLoop& loop, const std::string& id, CapturePreset preset,
                                             CameraPosition position)
    : CameraSource(loop, preset, position), frames_([this] { convertFrames(); })
{
    std::string error;
    manager_ = sharedCameraManager(error);
    if (manager_) {
        const auto camera = id.empty() ? libcameracontrols::firstCamera(camerasOf(*manager_), position) : id;
        if (!camera)
            error = "libcamera finds no camera";
        else if (auto session = open(*camera, preset, error))
            replaceSession(std::move(session));
    }
    if (!session_)
        fail(error);
}

// The order matters: stopping the camera ends the completions, then quit_ lets the thread leave
// its loop, and only after the join is the session it used destroyed.
LibcameraCameraSource::~LibcameraCameraSource()
{
    endCapture();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    frames_.join();
    replaceSession(nullptr);
}

// Gives a configured session, or null with `error` set. Each early return destroys the partial
// session, whose destructor undoes the steps taken so far. The signals are connected last, so a
// session that fails here never calls back into this source.
std::unique_ptr<LibcameraCameraSource::Session> LibcameraCameraSource::open(const std::string& id, CapturePreset preset,
                                                                            std::string& error)
{
    auto session = std::make_unique<Session>();
    session->camera = manager_->get(id);
    if (!session->camera) {
        error = "no libcamera camera " + id;
        return nullptr;
    }
    const std::string camera = "the camera " + id;
    if (session->camera->acquire() < 0) {
        error = camera + " is in use";
        return nullptr;
    }
    session->acquired = true;
    session->configuration = session->camera->generateConfiguration({libcamera::StreamRole::Viewfinder});
    // Exactly one stream is required because at(0) is used from here on, also by the destructor.
    if (!session->configuration || session->configuration->size() != 1) {
        error = camera + " has no viewfinder stream";
        return nullptr;
    }
    libcamera::StreamConfiguration& stream = session->configuration->at(0);
    std::vector<PixelLayout> offered;
    for (const libcamera::PixelFormat& format : stream.formats().pixelformats())
        if (const auto layout = layoutOf(format))
            offered.push_back(*layout);
    const auto layout = preferredLayout(offered);
    if (!layout) {
        error = camera + " gives no pixel format that is read here";
        return nullptr;
    }
    const FrameSize size = presetSize(preset);
    stream.pixelFormat = pixelFormatOf(*layout);
    stream.size = {uint32_t(size.width), uint32_t(size.height)};
    // validate may adjust the request and still succeed, so only Invalid is refused. The pixel
    // format is looked up again because the adjusted one may differ from the one chosen, or have
    // no layout at all.
    const bool valid = session->configuration->validate() != libcamera::CameraConfiguration::Invalid;
    const auto validated = layoutOf(stream.pixelFormat);
    if (!valid || !validated || session->camera->configure(session->configuration.get()) < 0) {
        error = camera + " refuses the viewfinder's configuration";
        return nullptr;
    }
    // The size is read back rather than taken from the preset: if 1280x720 was asked and the
    // camera settled on 1280x960, the converter and activeFormat must use 1280x960.
    session->width = int32_t(stream.size.width);
    session->height = int32_t(stream.size.height);
    // The converter's constructor requires a configuration without a problem, so this check has to
    // come first.
    if (const auto problem =
            FrameConverter::problem(*validated, session->width, session->height, int32_t(stream.stride))) {
        error = camera + " gives " + *problem;
        return nullptr;
    }
    session->converter = std::make_unique<FrameConverter>(*validated, session->width, session->height,
                                                          int32_t(stream.stride), codingOf(stream.colorSpace));
    session->allocator = std::make_unique<libcamera::FrameBufferAllocator>(session->camera);
    // allocate returns the number of buffers or a negative error; zero buffers would leave nothing
    // to queue, so that fails too.
    if (session->allocator->allocate(stream.stream()) <= 0) {
        error = camera + " has no frame buffers";
        return nullptr;
    }
    // Each buffer gets its own mapping and its own request, and the pair stays together for the
    // life of the session. With four buffers, four requests circulate.
    for (const auto& buffer : session->allocator->buffers(stream.stream())) {
        std::vector<MappedPlanes::Plane> planes;
        for (const auto& plane : buffer->planes())
            planes.push_back({plane.fd.get(), plane.offset, plane.length});
        auto mapped = std::make_unique<MappedPlanes>(planes);
        auto request = session->camera->createRequest();
        if (mapped->planes().empty() || !request || request->addBuffer(stream.stream(), buffer.get()) < 0) {
            error = camera + "'s frame buffers cannot be read";
            return nullptr;
        }
        session->mapped.emplace(buffer.get(), std::move(mapped));
        session->requests.push_back(std::move(request));
    }
    const libcamera::ControlInfoMap& controls = session->camera->controls();
    session->controls.exposureTime = rangeIn(controls, libcamera::controls::ExposureTime);
    session->controls.analogueGain = rangeIn(controls, libcamera::controls::AnalogueGain);
    session->controls.frameDuration = rangeIn(controls, libcamera::controls::FrameDurationLimits);
    session->controls.aeEnable = controls.count(&libcamera::controls::AeEnable) > 0;
    session->exposureTimeMode = controlNamed(controls, "ExposureTimeMode");
    session->analogueGainMode = controlNamed(controls, "AnalogueGainMode");
    session->controls.exposureTimeMode = session->exposureTimeMode != nullptr;
    session->controls.analogueGainMode = session->analogueGainMode != nullptr;
    // Both slots lock mutex_ and use the source, so replaceSession disconnects them before the
    // session goes.
    session->camera->requestCompleted.connect(this, &LibcameraCameraSource::requestCompleted);
    session->camera->disconnected.connect(this, &LibcameraCameraSource::cameraGone);
    return session;
}

// Swaps sessions, with null just closing the present one. `old` is declared outside the locked
// block, so disconnecting and releasing the camera happen after mutex_ is free again, and a
// callback waiting for mutex_ cannot block them. Not to be called from the frames_ thread while it
// holds a request, since only that thread clears held_.
void LibcameraCameraSource::replaceSession(std::unique_ptr<Session> session)
{
    std::unique_ptr<Session> old;
    {
        std::unique_lock lock(mutex_);
        // convertFrames uses its request and session without the lock while held_ is set, so
        // neither may be destroyed before it is null.
        changed_.wait(lock, [&] { return held_ == nullptr; });
        completed_.clear();
        // carrier_ may point to a request of the old session, and a completion still waiting would
        // otherwise never be posted.
        finishExposure();
        old = std::move(session_);
        session_ = std::move(session);
    }
    if (old) {
        old->camera->requestCompleted.disconnect(this);
        old->camera->disconnected.disconnect(this);
    }
}

// Without a session the empty controls give a fixed ISO of 100 and a fixed exposure of 33333 µs,
// with a size of 0x0.
CameraFormat LibcameraCameraSource::activeFormat() const
{
    if (!session_)
        return libcameracontrols::formatOf({}, 0, 0);
    return libcameracontrols::formatOf(session_->controls, session_->width, session_->height);
}

// `done` receives the clamped exposure, not the wanted one. manual_ keeps it for later starts,
// while unsent_ is the copy that the next call of queue uses up. session_ is used unchecked, so a
// session must be open, which lockForConfiguration reports.
void LibcameraCameraSource::setExposureModeCustom(const CustomExposure& wanted,
                                                  std::function<void(const CustomExposure&)> done)
{
    const CustomExposure applied = clampToFormat(wanted, activeFormat());
    auto finished = [done = std::move(done), applied] { done(applied); };
    std::lock_guard lock(mutex_);
    manual_ = libcameracontrols::manualExposure(applied, session_->controls);
    if (streaming_) {
        unsent_ = manual_;
        unsentDone_ = std::move(finished);
    } else {
        loop().post(std::move(finished));  // the next start carries it
    }
}

// Changes the preset, the camera or both. When no other camera faces `position` it returns false
// with the present session untouched; after that point the old session is closed, and a failure
// has to bring it back.
bool LibcameraCameraSource::attach(CameraPosition position, CapturePreset preset)
{
    if (!manager_ || !session_)
        return false;
    const std::string current = session_->camera->id();
    std::string id = current;
    if (position != cameraPosition()) {
        const auto other = libcameracontrols::cameraFacing(camerasOf(*manager_), current, position);
        if (!other)
            return false;
        id = *other;
    }
    // The exposure was computed for the old camera's ranges, so it is set aside and restored only
    // if that camera is opened again. After a successful change the new camera starts without one.
    std::optional<ManualExposure> manual;
    {
        std::lock_guard lock(mutex_);
        manual.swap(manual_);
    }
    // The old session must be released before opening, since the same camera may be wanted again
    // and acquire() would find it in use.
    replaceSession(nullptr);
    std::string error;
    if (auto session = open(id, preset, error)) {
        replaceSession(std::move(session));
        return true;
    }
    std::string again;
    // Falls back to the former camera with captureSessionPreset() instead of the requested preset.
    // The result is still false, and if this fails too, the first error is the one reported.
    if (auto session = open(current, captureSessionPreset(), again)) {
        replaceSession(std::move(session));
        std::lock_guard lock(mutex_);
        manual_ = manual;
    } else {
        fail(error);
    }
    return false;
}

// Starts the camera with the kept exposure and then queues the requests. start() runs outside the
// lock; no request is queued by then, so no completion can arrive before streaming_ is set.
void LibcameraCameraSource::beginCapture()
{
    if (!session_)
        return;
    libcamera::ControlList controls(session_->camera->controls());
    {
        std::lock_guard lock(mutex_);
        if (streaming_)
            return;
        if (manual_)
            session_->apply(*manual_, controls);
    }
    if (session_->camera->start(&controls) < 0) {
        fail("the camera " + session_->camera->id() + " does not start");
        return;
    }
    bool queued = true;
    {
        // streaming_ is set and the requests are queued under one lock. A request that completes
        // at once waits in requestCompleted until this block ends, and so is not dropped as
        // belonging to a stopped stream.
        std::lock_guard lock(mutex_);
        streaming_ = true;
        for (const auto& request : session_->requests) {
            if (request.get() == held_)
                continue;  // queued again once converted
            // reuse makes a completed or cancelled request pending again, keeps its buffer and
            // clears its controls. It therefore has to come before queue, which may add exposure
            // controls.
            request->reuse(libcamera::Request::ReuseBuffers);
            // After the first refusal the remaining requests are not queued; the failure is
            // reported once the lock is released.
            queued = queued && queue(*request);
        }
    }
    if (!queued)
        fail("the camera " + session_->camera->id() + " takes no requests");
}

// streaming_ is cleared first, so requestCompleted ignores what stop() cancels. stop() is called
// without the lock because those completions take mutex_ while it waits for them.
void LibcameraCameraSource::endCapture()
{
    if (!session_)
        return;
    {
        std::lock_guard lock(mutex_);
        if (!streaming_)
            return;
        streaming_ = false;
    }
    // Completes what is queued as cancelled, on libcamera's thread.
    session_->camera->stop();
    std::unique_lock lock(mutex_);
    // Requests finished but not yet converted are dropped here without being queued; beginCapture
    // goes through all of the session's requests again.
    completed_.clear();
    // From inside the frame handler the request being converted is ours.
    if (std::this_thread::get_id() != frames_.get_id())
        changed_.wait(lock, [&] { return held_ == nullptr; });
    finishExposure();
}

// The first request queued after a change of exposure carries its controls, and becomes the
// carrier whose return completes the change. Later requests add nothing.
bool LibcameraCameraSource::queue(libcamera::Request& request)
{
    if (unsent_) {
        session_->apply(*unsent_, request.controls());
        unsent_.reset();
        carrier_ = &request;
        carrierDone_ = std::move(unsentDone_);
    }
    return session_->camera->queueRequest(&request) >= 0;
}

// What was asked of a stream that has ended goes out with the next start.
void LibcameraCameraSource::finishExposure()
{
    // Posted rather than called, because mutex_ is held and a completion may well set the next
    // exposure, which locks it again. A moved-from std::function has no specified content, hence
    // the explicit null.
    for (auto* done : {&unsentDone_, &carrierDone_}) {
        if (*done)
            loop().post(std::move(*done));
        *done = nullptr;
    }
    // Only the pending copy is dropped; manual_ stays.
    unsent_.reset();
    carrier_ = nullptr;
}

// Only hands over the pointer, so that libcamera's thread is not kept busy converting.
void LibcameraCameraSource::requestCompleted(libcamera::Request* request)
{
    {
        std::lock_guard lock(mutex_);
        if (!streaming_ || request->status() != libcamera::Request::RequestComplete)
            return;
        completed_.push_back(request);
    }
    changed_.notify_all();
}

// The id is copied under the lock and fail is called after it, so that whatever fail leads to can
// take mutex_.
void LibcameraCameraSource::cameraGone()
{
    std::string id;
    {
        std::lock_guard lock(mutex_);
        id = session_ ? session_->camera->id() : std::string();
    }
    fail("the camera " + id + " is gone");
}

void LibcameraCameraSource::convertFrames()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // quit_ is tested before the queue is used, so requests still waiting are not converted on
        // the way out.
        changed_.wait(lock, [&] { return quit_ || !completed_.empty(); });
        if (quit_)
            return;
        libcamera::Request* request = completed_.front();
        completed_.pop_front();
        // Set under the same lock as the removal from completed_, so endCapture and replaceSession
        // always see the request in one place or the other. It also keeps `session` valid while
        // the lock is released.
        held_ = request;
        Session* session = session_.get();
        std::function<void()> exposed;
        // The completion is taken out under the lock, so finishExposure cannot post it a second
        // time. It is posted before the conversion, ahead of the first frame taken with the new
        // exposure.
        if (request == carrier_) {
            exposed = std::move(carrierDone_);
            carrierDone_ = nullptr;
            carrier_ = nullptr;
        }
        lock.unlock();
        if (exposed)
            loop().post(std::move(exposed));
        convert(*session, *request);
        lock.lock();
        std::string refused;
        // Checked afresh, since capture may have ended or even restarted during the conversion.
        // After a restart this request is queued here, as beginCapture passed over it.
        if (streaming_) {
            request->reuse(libcamera::Request::ReuseBuffers);
            if (!queue(*request))
                refused = "the camera " + session->camera->id() + " takes no requests";
        }
        // The message above was built first because, once held_ is null and the lock is free,
        // another thread may destroy the session.
        held_ = nullptr;
        changed_.notify_all();
        if (!refused.empty()) {
            lock.unlock();
            fail(refused);
            lock.lock();
        }
    }
}

// A request without a buffer, or one whose frame failed, delivers nothing, but the caller still
// queues it again.
void LibcameraCameraSource::convert(Session& session, libcamera::Request& request)
{
    if (request.buffers().empty())
        return;
    const libcamera::FrameBuffer* buffer = request.buffers().begin()->second;
    const auto mapped = session.mapped.find(buffer);
    if (buffer->metadata().status != libcamera::FrameMetadata::FrameSuccess || mapped == session.mapped.end())
        return;
    // The planes are read only between beginRead and endRead. The frame is delivered afterwards
    // and the buffer goes back to the camera, so the frame must not refer to the mapped memory.
    mapped->second->beginRead();
    VideoFrame frame = session.converter->convert(mapped->second->planes());
    mapped->second->endRead();
    // The time is that of the end of the conversion, not the moment of exposure.
    frame.time = loop().now();
    deliver(std::move(frame));
}

}  // namespace platform
