#pragma once

#include "platform/RunLoop.h"
#include "tracks/TrackRecords.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

// The recorded tracks and the marked waypoints, in one SQLite file in WAL
// mode. Writes are queued and stored in order by the store's own writer
// thread, what is queued at a time in one transaction, so the caller never
// waits for the disk and a killed process loses at most what was still
// queued. Reads run on the caller's thread over a connection of their own.
// Every method but the writer's own work is for the main loop.
//
// A file whose schema is newer than this build knows is refused and never
// written: the store stays closed and `error()` says why. A write that fails
// (a full disk) stops every later write; `failed` runs once on the main
// loop with the reason, and what was stored before it stays.
class TrackStore {
public:
    using Clock = std::chrono::system_clock;
    using Id = std::int64_t;
    struct TrackSummary {
        Id id = 0;
        std::string name;
        Clock::time_point start;
        std::optional<Clock::time_point> end;  // none: still recording, or cut off
        std::int64_t points = 0;
    };

    struct StoredWaypoint {
        Id id = 0;
        std::optional<Id> track;  // the track it was marked on
        std::string asset;        // the library item it shows, if any
        Waypoint waypoint;
    };

    // `loop` outlives the store.
    TrackStore(const std::filesystem::path& file, platform::RunLoop& loop, std::function<void(std::string)> failed);
    // Stores what is queued first.
    ~TrackStore();
    TrackStore(const TrackStore&) = delete;
    TrackStore& operator=(const TrackStore&) = delete;

    bool isOpen() const { return reader_ != nullptr; }
    const std::string& error() const { return error_; }

    Id beginTrack(const std::string& name, Clock::time_point start);
    // Points of one track in the order added; `segment` counts the pauses.
    void addPoint(Id track, int segment, const TrackPoint& point);
    void endTrack(Id track, Clock::time_point end);
    void renameTrack(Id track, const std::string& name);
    // The track and its points; its waypoints stay, on no track.
    void deleteTrack(Id track);

    Id addWaypoint(const StoredWaypoint& waypoint);
    void renameWaypoint(Id waypoint, const std::string& name, const std::string& note);
    void deleteWaypoint(Id waypoint);

    // Waits until everything queued so far is stored (or has failed).
    void flush();

    // What is stored: flush() first to read what was just queued.
    std::vector<TrackSummary> tracks() const;
    // The newest track left unended by a crash or a kill, if any.
    std::optional<TrackSummary> unfinishedTrack() const;
    // The track's points by segment; empty for no such track.
    Track track(Id id) const;
    // When the track's last point was taken; none without a timed last point.
    std::optional<Clock::time_point> lastPointTime(Id track) const;
    std::vector<StoredWaypoint> waypoints() const;

private:
    struct Writer;
    using Write = std::function<bool(Writer&)>;

    void queue(Write write);
    void writeAll(std::stop_token stop);
    bool store(std::deque<Write>& writes);
    void fail(const std::string& why);

    platform::RunLoop& loop_;
    std::function<void(std::string)> failed_;
    std::string error_;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> reader_;
    std::unique_ptr<Writer> writer_;
    Id nextTrack_ = 1;
    Id nextWaypoint_ = 1;

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable stored_;
    std::deque<Write> writes_;
    bool writing_ = false;
    bool broken_ = false;
    std::stop_source alive_;
    std::jthread thread_;
};
