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
// is the demo walk, one gpsd daemon or GeoClue for good. By default it is
// the daemon when it answers, else GeoClue once it has granted the start,
// else the demo walk, marked as a stand-in and without headings (a made-up
// heading is no compass): the daemon's connection probes it off the main
// thread, and the choice is looked at kFirstProbe after start and then
// every kProbePeriod; GeoClue is asked only while the daemon is not
// followed, and taken as soon as it grants. A source followed whose fixes
// went away gives way to the stand-in only once they stayed away for a
// whole period. GeoClue's fixes too coarse to be a position make the
// status say so; its refusal, while the walk stands in, is the walk's
// reason. Every source made follows the choice, and tells its delegate that
// the headings so far are lost when it changes. Main run loop only.
class LocationChooser {
public:
    static constexpr std::chrono::seconds kFirstProbe{1};
    static constexpr std::chrono::seconds kProbePeriod{30};

    // `services` and `model` outlive the chooser and every source it made;
    // `geoclue` makes GeoClue's sources, and may be left empty unless
    // GeoClue is forced.
    LocationChooser(const platform::Services& services, const platform::MagneticDeclination& model,
                    const LocationOption& option, platform::LocationSourceFactory geoclue = {});
    ~LocationChooser();
    LocationChooser(const LocationChooser&) = delete;
    LocationChooser& operator=(const LocationChooser&) = delete;

    std::unique_ptr<platform::LocationSource> makeSource();
    platform::LocationStatus status() const;
    // Told every change of the status, on the main loop.
    void setStatusHandler(std::function<void(const platform::LocationStatus&)> handler);

private:
    // What the sources follow, in the order of the sources each holds.
    enum class Followed { StandIn, Daemon, GeoClue };
    class FollowingSource;
    class DaemonWatch;
    class GeoClueWatch;

    std::string daemonName() const;
    void probe();
    void follow(Followed followed);
    void daemonReported(bool located, bool failed);
    void watchGeoClue(bool on);
    void geoClueStarted();
    void geoClueReported(const platform::LocationFix* fix);
    void geoClueFailed(const platform::LocationError& error);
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
    const platform::LocationSourceFactory geoclue_;
    std::unique_ptr<GeoClueWatch> geoClueWatch_;
    std::unique_ptr<platform::LocationSource> watchedGeoClue_;
    bool watchingGeoClue_ = false;
    platform::LocationStatus geoClueStatus_{"GeoClue"};
    bool geoClueRefused_ = false;
    Followed followed_ = Followed::StandIn;
    std::vector<FollowingSource*> sources_;
    std::optional<platform::RunLoop::TimerId> probeTimer_;
    std::optional<platform::RunLoop::TimerId> lostTimer_;
    std::function<void(const platform::LocationStatus&)> statusHandler_;
};
