#pragma once

#include "core/LocationListener.h"
#include "platform/RunLoop.h"
#include "platform/SleepInhibitor.h"
#include "tracks/ClimbCounter.h"
#include "tracks/TrackRecords.h"
#include "tracks/TrackStore.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

// Records the walk into the store: registered with the launch hub's
// provider, it goes on whatever screen is shown. While recording, every
// accepted fix is stored with its time (the clock's), position, accuracy,
// speed, and altitude and course where the fix carries its own (a warm-up
// record carries an older fix's, a 2D fix none). A fix closer to the last
// stored point than its own accuracy is merged into that point: the stored
// one is kept, since it is already on disk and the new one says nothing
// the old did not within its accuracy. A pause ends the segment; the first
// fix after resuming starts the next, and the way between counts in no
// figure. The sleep inhibitor is held while recording, not while paused.
//
// A track left unended by a crash or a kill is offered at launch
// (unfinishedTrack): resumeUnfinished() records on into it, in a new
// segment; closeUnfinished() ends it at its last point's time. Unless the
// user resumes it, it is closed: by starting another track, or when the
// recorder goes. A recording still running then is stopped.
//
// A store that cannot be opened, or that fails to write, stops the
// recording and leaves a message for the user (message()); what the store
// said goes to the log. Main run loop only.
class TrackRecorder final : public LocationListener {
public:
    using Clock = std::chrono::system_clock;
    using Distance = std::function<double(double latitude1, double longitude1, double latitude2, double longitude2)>;
    enum class State { Stopped, Recording, Paused };

    // Live figures of the track being recorded: metres along the stored
    // points (each segment's own), time spent recording (pauses left out),
    // and metres climbed and descended.
    struct Figures {
        double length = 0;
        platform::RunLoop::Duration duration{};
        double ascent = 0;
        double descent = 0;
    };

    // All outlive the recorder; `clock` stamps the points, `loop`'s clock
    // times the duration, `distance` is the geodesic's.
    TrackRecorder(TrackStore& store, platform::RunLoop& loop, std::function<Clock::time_point()> clock,
                  platform::SleepInhibitor& inhibitor, Distance distance);
    ~TrackRecorder() override;
    TrackRecorder(const TrackRecorder&) = delete;
    TrackRecorder& operator=(const TrackRecorder&) = delete;

    // Each does nothing in a state it does not leave; start() nothing while
    // the store cannot take a track.
    void start(const std::string& name);
    void pause();
    void resume();
    void stop();

    State state() const { return state_; }
    // The track being recorded or paused, as stored so far.
    std::optional<TrackStore::Id> trackId() const { return track_; }
    const Track& track() const { return points_; }
    // The duration grows between changes: read it on a clock of the caller's.
    Figures figures() const;
    // Why recording stopped or cannot start, for the user; empty while all is well.
    const std::string& message() const { return message_; }

    std::optional<TrackStore::TrackSummary> unfinishedTrack() const { return unfinished_; }
    void resumeUnfinished();
    void closeUnfinished();

    // A photo saved to the library while a track is recorded or paused
    // becomes a waypoint of it, linked to the library item `asset` (its file
    // name); its name is the photo's description, else "Photo". Nothing
    // while stopped.
    void addPhoto(const std::string& asset, const std::string& description, const TrackPoint& where);

    // The store's failure, as its `failed` callback gives it.
    void storeFailed(const std::string& why);

    // `changed` runs after every change of state, stored point, figure or
    // message, until forgotten.
    int observe(std::function<void()> changed);
    void forget(int observer);

    void updatedLocationInfoReceived(LocationInfo* info) override;

private:
    void begin(TrackStore::Id track);
    void end(Clock::time_point at);
    void store(const TrackPoint& point);
    // `verticalAccuracy` as the fix gave it; negative: none.
    void count(const TrackPoint& point, const TrackPoint* before, double verticalAccuracy);
    void notify();

    TrackStore& store_;
    platform::RunLoop& loop_;
    std::function<Clock::time_point()> clock_;
    platform::SleepInhibitor& inhibitor_;
    Distance distance_;

    State state_ = State::Stopped;
    std::optional<TrackStore::Id> track_;
    Track points_;
    bool newSegment_ = false;
    Figures figures_;
    ClimbCounter climb_;
    platform::RunLoop::TimePoint since_{};
    std::optional<TrackStore::TrackSummary> unfinished_;
    bool storeBroken_ = false;
    std::string message_;
    std::map<int, std::function<void()>> observers_;
    int nextObserver_ = 0;
};
