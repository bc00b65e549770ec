#pragma once

#include "app/CommandLine.h"
#include "platform/LocationStatus.h"
#include "platform/Services.h"
#include "platform/geodesy/MagneticDeclination.h"
#include "platform/gpsd/GpsdConnection.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class GpsdLocationSource;
}

// Chooses where every location manager's readings come from. Forced, that
// is the demo walk or one gpsd daemon for good. By default it is the daemon
// when it answers, else the demo walk, marked as a stand-in and without
// headings (a made-up heading is no compass): the daemon's
// connection probes it off the main thread, the choice is looked at
// kFirstProbe after start and then every kProbePeriod while on the
// stand-in, and a daemon whose fixes went away gives way to the stand-in
// only once they stayed away for a whole period. Every source made follows
// the choice, and tells its delegate that the headings so far are lost
// when it changes. Main run loop only.
class LocationChooser {
public:
    static constexpr std::chrono::seconds kFirstProbe{1};
    static constexpr std::chrono::seconds kProbePeriod{30};

    // `services` and `model` outlive the chooser and every source it made.
    LocationChooser(const platform::Services& services, const platform::MagneticDeclination& model,
                    const LocationOption& option);
    ~LocationChooser();
    LocationChooser(const LocationChooser&) = delete;
    LocationChooser& operator=(const LocationChooser&) = delete;

    std::unique_ptr<platform::LocationSource> makeSource();
    platform::LocationStatus status() const;
    // Told every change of the status, on the main loop.
    void setStatusHandler(std::function<void(const platform::LocationStatus&)> handler);

private:
    class FollowingSource;
    class DaemonWatch;

    std::string daemonName() const;
    void probe();
    void follow(bool daemon);
    void daemonReported(bool located, bool failed);
    void startLossTimer();
    void stopLossTimer();
    void changed();

    const platform::Services& services_;
    const platform::MagneticDeclination& model_;
    const LocationOption option_;
    std::unique_ptr<platform::GpsdDaemons> daemons_;
    std::unique_ptr<platform::GpsdLocationSource> watchedDaemon_;
    std::unique_ptr<DaemonWatch> watch_;
    platform::LocationStatus::State daemonState_ = platform::LocationStatus::State::Searching;
    // The daemon failed and has not had a fix since: not taken back until it has.
    bool daemonAway_ = false;
    bool onDaemon_ = false;
    std::vector<FollowingSource*> sources_;
    std::optional<platform::RunLoop::TimerId> probeTimer_;
    std::optional<platform::RunLoop::TimerId> lostTimer_;
    std::function<void(const platform::LocationStatus&)> statusHandler_;
};
