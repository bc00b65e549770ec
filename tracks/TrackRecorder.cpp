/*
 * Turns location fixes into a stored track with live figures. A fix passes the state check and the
 * distance check, then goes to the store, into the figures and into `points_`, the copy in memory,
 * before observers are told. begin() and end() are the shared ways into and out of a recording,
 * except that a store failure leaves by its own path. Duration is kept in two parts: `figures_`
 * holds the finished stretches, and `since_` marks the start of the running one.
 */
#include "tracks/TrackRecorder.h"

#include "core/LocationInfo.h"
#include "platform/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kHoldReason = "Recording a track";

// GPS altitude is some one and a half times less certain than the position:
// the vertical accuracy where the source gives none, with a floor for fixes
// that claim to be exact.
constexpr double kVerticalPerHorizontal = 1.5;
constexpr double kLeastVerticalAccuracy = 1;

// Finds a full disk by looking for SQLite's own text for SQLITE_FULL in the message, so the
// store's message has to contain that text unchanged.
std::string storeTrouble(const std::string& why)
{
    return why.find(sqlite3_errstr(SQLITE_FULL)) != std::string::npos ? "the disk is full"
                                                                      : "the track file cannot be written";
}

// Depends on the words "newer version" in the store's error; rewording them there would turn this
// into the general message.
std::string openTrouble(const std::string& why)
{
    return why.find("newer version") != std::string::npos ? "the track file is from a newer version of the app"
                                                          : "the track file cannot be opened";
}

double climbAccuracy(const TrackPoint& point, double vertical)
{
    // Written as a negation so that NaN is caught along with zero and negatives. A horizontal
    // accuracy of 8 m then gives 12 m; one of 0.4 m gives 0.6 m, which the floor below lifts to 1
    // m.
    if (!(vertical > 0))
        vertical = point.accuracy.value_or(0) * kVerticalPerHorizontal;
    return std::max(vertical, kLeastVerticalAccuracy);
}

// The fix as stored: altitude and course only where they are its own.
TrackPoint pointOf(const LocationInfo& info, TrackRecorder::Clock::time_point at)
{
    TrackPoint point{at,           info.latitude(), info.longitude(), std::nullopt, info.horizontalAccuracy(),
                     std::nullopt, std::nullopt};
    // A negative speed or course means the fix has none, and the field stays empty.
    if (info.speed() >= 0)
        point.speed = info.speed();
    if (!info.isWarmUp() && std::isfinite(info.verticalAccuracy()))
        point.altitude = info.altitude();
    if (!info.isWarmUp() && info.course() >= 0)
        point.course = info.course();
    return point;
}

}  // namespace

TrackRecorder::TrackRecorder(TrackStore& store, platform::RunLoop& loop, std::function<Clock::time_point()> clock,
                             platform::SleepInhibitor& inhibitor, Distance distance)
    : store_(store), loop_(loop), clock_(std::move(clock)), inhibitor_(inhibitor), distance_(std::move(distance))
{
    // With the store closed, `unfinished_` stays empty and start() refuses, so the recorder
    // remains stopped.
    if (!store_.isOpen()) {
        platform::log(store_.error());
        message_ = "Tracks cannot be recorded: " + openTrouble(store_.error());
        return;
    }
    unfinished_ = store_.unfinishedTrack();
}

TrackRecorder::~TrackRecorder()
{
    // At most one of these two has work to do, as both ways into a recording clear `unfinished_`.
    // Either may call observers, so whatever those refer to must still exist here.
    stop();
    closeUnfinished();
}

void TrackRecorder::start(const std::string& name)
{
    // `storeBroken_` is never cleared: after one failed write no new track can be started with
    // this recorder.
    if (state_ != State::Stopped || !store_.isOpen() || storeBroken_)
        return;
    // Comes after the check above, so a refused start leaves the unfinished track available.
    closeUnfinished();
    const Clock::time_point now = clock_();
    points_ = Track{name, {}};
    figures_ = {};
    climb_ = {};
    begin(store_.beginTrack(name, now));
}

void TrackRecorder::pause()
{
    if (state_ != State::Recording)
        return;
    // Books the running stretch before the state changes. Recording for 10 minutes, pausing for 5
    // and recording for 2 more gives 12.
    figures_.duration += loop_.now() - since_;
    state_ = State::Paused;
    newSegment_ = true;
    climb_.breakOff();
    inhibitor_.release();
    notify();
}

void TrackRecorder::resume()
{
    if (state_ != State::Paused)
        return;
    state_ = State::Recording;
    // Restarts the stretch from now, which keeps the pause out of the duration. pause() has
    // already asked for a new segment.
    since_ = loop_.now();
    inhibitor_.hold(kHoldReason);
    notify();
}

void TrackRecorder::stop()
{
    if (state_ == State::Stopped)
        return;
    end(clock_());
}

TrackRecorder::Figures TrackRecorder::figures() const
{
    Figures figures = figures_;
    // While paused or stopped the last stretch is already in `figures_`; adding it again would
    // count it twice.
    if (state_ == State::Recording)
        figures.duration += loop_.now() - since_;
    figures.ascent = climb_.ascent();
    figures.descent = climb_.descent();
    return figures;
}

void TrackRecorder::resumeUnfinished()
{
    if (!unfinished_ || state_ != State::Stopped)
        return;
    // The id is copied out first because the reset below destroys the summary it sits in.
    const TrackStore::Id id = unfinished_->id;
    unfinished_.reset();
    points_ = store_.track(id);
    figures_ = {};
    climb_ = {};
    // The stored points carry no vertical accuracy: the climb is counted
    // again from their horizontal one.
    for (const std::vector<TrackPoint>& segment : points_.segments) {
        climb_.breakOff();
        // The first point of a segment gets no predecessor, so the gap between segments adds no
        // length. The -1 makes climbAccuracy fall back on the horizontal accuracy.
        for (size_t i = 0; i < segment.size(); ++i)
            count(segment[i], i > 0 ? &segment[i - 1] : nullptr, -1);
        // Each segment adds the time from its first to its last point: 09:00 to 09:20 and 10:00 to
        // 10:10 make 30 minutes.
        if (segment.front().time && segment.back().time)
            figures_.duration +=
                std::chrono::duration_cast<platform::RunLoop::Duration>(*segment.back().time - *segment.front().time);
    }
    begin(id);
}

void TrackRecorder::closeUnfinished()
{
    if (!unfinished_)
        return;
    // Copied and cleared before the observers run, so that they no longer see an unfinished track.
    // One without a timed point ends at its own start.
    const TrackStore::TrackSummary track = *unfinished_;
    unfinished_.reset();
    store_.endTrack(track.id, store_.lastPointTime(track.id).value_or(track.start));
    notify();
}

void TrackRecorder::addPhoto(const std::string& asset, const std::string& description, const TrackPoint& where)
{
    if (state_ == State::Stopped)
        return;
    // `track_` is set both while recording and while paused, so a photo taken during a pause still
    // belongs to the track.
    store_.addWaypoint({0, track_, asset, Waypoint{description.empty() ? "Photo" : description, "", where}});
}

void TrackRecorder::storeFailed(const std::string& why)
{
    platform::log(why);
    storeBroken_ = true;
    const bool recording = state_ != State::Stopped;
    // Has to precede the change of state, since figures() adds the running stretch only while
    // recording. Unlike end(), this path does not call the store again.
    figures_ = figures();
    state_ = State::Stopped;
    track_.reset();
    inhibitor_.release();
    message_ = (recording ? "Recording stopped: " : "Tracks cannot be recorded: ") + storeTrouble(why);
    notify();
}

int TrackRecorder::observe(std::function<void()> changed)
{
    // Numbers only go up and are not handed out again, so an old one cannot remove a later
    // observer.
    observers_.emplace(nextObserver_, std::move(changed));
    return nextObserver_++;
}

void TrackRecorder::forget(int observer) { observers_.erase(observer); }

void TrackRecorder::updatedLocationInfoReceived(LocationInfo* info)
{
    if (state_ != State::Recording || !info || info->latitude() == -1 || info->longitude() == -1)
        return;
    const TrackPoint point = pointOf(*info, clock_());
    std::vector<std::vector<TrackPoint>>& segments = points_.segments;
    // Opens a segment only if the last one holds points. Pausing and resuming twice without a fix
    // in between therefore leaves no empty segment.
    if (newSegment_ && (segments.empty() || !segments.back().empty()))
        segments.emplace_back();
    newSegment_ = false;
    // back() is valid because begin() sets `newSegment_`, so the first fix of a recording finds or
    // makes a segment.
    std::vector<TrackPoint>& segment = segments.back();
    const TrackPoint* before = segment.empty() ? nullptr : &segment.back();
    // Measured from the last stored point, not the last fix, so slow movement adds up: at 5 m
    // accuracy, a fix 3 m away is dropped and the next, 6 m away, is stored.
    if (before &&
        distance_(before->latitude, before->longitude, point.latitude, point.longitude) < info->horizontalAccuracy())
        return;
    // The segment's number is its index in `points_`: a resumed track with two segments goes on
    // with number 2.
    store_.addPoint(*track_, static_cast<int>(segments.size() - 1), point);
    count(point, before, info->verticalAccuracy());
    // Must follow count(), because `before` points into this vector and growing it may move the
    // points.
    segment.push_back(point);
    notify();
}

void TrackRecorder::begin(TrackStore::Id track)
{
    track_ = track;
    // Makes the first fix open a segment, also when recording goes on in a resumed track.
    newSegment_ = true;
    state_ = State::Recording;
    since_ = loop_.now();
    inhibitor_.hold(kHoldReason);
    notify();
}

void TrackRecorder::end(Clock::time_point at)
{
    // Needs `track_`, so it comes before the reset; the figures in turn are fixed while the state
    // still says Recording.
    store_.endTrack(*track_, at);
    figures_ = figures();
    state_ = State::Stopped;
    track_.reset();
    inhibitor_.release();
    notify();
}

void TrackRecorder::count(const TrackPoint& point, const TrackPoint* before, double verticalAccuracy)
{
    // The climb needs a height and its time; a point lacking either still counts towards the
    // length.
    if (point.altitude && point.time)
        climb_.add(*point.altitude, climbAccuracy(point, verticalAccuracy), *point.time);
    if (before)
        figures_.length += distance_(before->latitude, before->longitude, point.latitude, point.longitude);
}

void TrackRecorder::notify()
{
    // An observer may forget itself while called.
    const auto observers = observers_;
    // Runs over the copy, so an observer removed by another during the round is still called once,
    // and one added waits for the next change.
    for (const auto& [id, changed] : observers)
        changed();
}
