#pragma once

#include "platform/LocationSource.h"
#include "platform/Services.h"
#include "platform/UniqueFd.h"
#include "platform/geodesy/MagneticDeclination.h"
#include "platform/gpsd/GpsdReports.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

// One connection to a gpsd daemon, read on a worker thread of its own,
// shared by every location source that names the daemon. Each
// report is handed to the main run loop once, for all of them. A daemon
// that cannot be reached, or a lost connection, is one location error; the
// worker then reconnects with growing pauses, and fixes flow again as soon
// as the daemon answers. Reports that do not parse, or whose values are out
// of range, are never passed on as a usable fix. However fast the daemon
// sends, at most one fix and one heading wait on the main loop: a newer one
// takes the waiting one's place, so nothing is ever handed on behind a
// newer reading. The worker never waits without watching for a stop, so
// destroying the connection waits at most a tenth of a second, or for a
// host name lookup under way to end.
class GpsdConnection {
public:
    static constexpr std::chrono::milliseconds kFirstReconnectPause{250};
    static constexpr std::chrono::milliseconds kLongestReconnectPause{8000};

    // What one source wants to hear; touched on the main loop only.
    struct Inbox {
        LocationSourceDelegate* delegate = nullptr;
        bool updatingLocation = false;
        bool updatingHeading = false;
        // Degrees from the device's top edge to the edge its orientation names.
        double headingOffset = 0;
    };

    // `services` and `model` outlive the connection.
    GpsdConnection(const Services& services, const MagneticDeclination& model, std::string host, std::string port);
    ~GpsdConnection();
    GpsdConnection(const GpsdConnection&) = delete;
    GpsdConnection& operator=(const GpsdConnection&) = delete;

    // On the main loop.
    void subscribe(const std::shared_ptr<Inbox>& inbox);
    void unsubscribe(const std::shared_ptr<Inbox>& inbox);

    // The worker's last known state; never waits.
    bool isConnected() const { return connected_; }

private:
    struct Position {
        double latitude, longitude, altitude;
    };

    void run();
    // A socket connected to the daemon, or none.
    UniqueFd connected() const;
    bool connectsInTime(int fd) const;
    bool connect();
    void readUntilLost();
    void handleLine(std::string_view line);
    void handlePosition(const GpsdPosition& position);
    void handleAttitude(const GpsdAttitude& attitude);
    struct Waiting;
    void postFix(const LocationFix& fix);
    void postHeading(const HeadingEvent& event);
    // Puts `reading` in its slot; only a slot that was empty posts a task,
    // which hands the slot's newest reading to every inbox.
    template <class Reading, class Deliver>
    void postNewest(std::optional<Reading> Waiting::*slot, const Reading& reading, Deliver deliver);
    void postError(int32_t code, const char* message);
    // Read when a posted report is handed on, on the main loop, so that a
    // source that subscribed after the report was read still hears it.
    using Subscribers = std::vector<std::weak_ptr<Inbox>>;
    static std::vector<std::shared_ptr<Inbox>> alive(const Subscribers& subscribers);

    const Services& services_;
    const MagneticDeclination& model_;
    const std::string host_;
    const std::string port_;

    // The main loop's alone; shared with the posted tasks, which may run
    // after the connection is gone.
    const std::shared_ptr<Subscribers> subscribers_ = std::make_shared<Subscribers>();

    // The readings waiting for the main loop; shared with the posted tasks,
    // which may run after the connection is gone. The worker's alone.
    struct Waiting {
        std::mutex mutex;
        std::optional<LocationFix> fix;
        std::optional<HeadingEvent> heading;
    };
    std::shared_ptr<Waiting> waiting_ = std::make_shared<Waiting>();

    // The worker's side.
    UniqueFd socket_;
    std::optional<double> lastMagneticVariation_;
    std::optional<Position> lastPosition_;

    std::mutex stopMutex_;
    std::condition_variable stopRequested_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

template <class Reading, class Deliver>
void GpsdConnection::postNewest(std::optional<Reading> Waiting::*slot, const Reading& reading, Deliver deliver)
{
    {
        std::lock_guard lock(waiting_->mutex);
        const bool posted = ((*waiting_).*slot).has_value();
        (*waiting_).*slot = reading;
        if (posted)
            return;
    }
    services_.loop().post([waiting = waiting_, subscribers = subscribers_, slot, deliver] {
        Reading newest;
        {
            std::lock_guard lock(waiting->mutex);
            newest = *((*waiting).*slot);
            ((*waiting).*slot).reset();
        }
        for (const auto& inbox : alive(*subscribers))
            deliver(*inbox, newest);
    });
}

// The process's gpsd connections, one per daemon, made when a source first
// names it and closed when its last source goes.
class GpsdDaemons {
public:
    GpsdDaemons(const Services& services, const MagneticDeclination& model) : services_(services), model_(model) {}

    std::shared_ptr<GpsdConnection> connection(const std::string& host, const std::string& port);

private:
    const Services& services_;
    const MagneticDeclination& model_;
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::weak_ptr<GpsdConnection>>> open_;
};

}  // namespace platform
