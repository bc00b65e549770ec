/*
 * Decides which of three position sources the application follows, the demo walk, a gpsd daemon or
 * GeoClue, and moves every location manager it has made when that changes. The chooser keeps a
 * daemon and a GeoClue source of its own, whose events update the status and drive the choice.
 * With Auto, a repeating probe moves up to a connected daemon, GeoClue is taken once it starts,
 * and a loss timer drops back to the walk. Each manager holds its own set of sources and lets
 * through only the events of the one followed, so followed_ is the state that ties everything
 * together.
 */
#include "app/LocationChooser.h"

#include "core/AccuracyFilter.h"
#include "platform/demo/DemoLocationSource.h"
#include "platform/geoclue/GeoClueClient.h"
#include "platform/gpsd/GpsdLocationSource.h"

#include <algorithm>

using platform::LocationStatus;
using State = LocationStatus::State;

// Sees what the daemon reports, whichever source the screens follow.
class LocationChooser::DaemonWatch final : public platform::LocationSourceDelegate {
public:
    explicit DaemonWatch(LocationChooser& chooser) : chooser_(chooser) {}
    void locationUpdated(const platform::LocationFix* fix) override
    {
        // A null fix or a negative accuracy means no position, but is not a failure: only a
        // failure marks the daemon as away.
        chooser_.daemonReported(fix && fix->horizontalAccuracy >= 0, false);
    }
    void locationFailed(const platform::LocationError&) override { chooser_.daemonReported(false, true); }

private:
    LocationChooser& chooser_;
};

// Sees what GeoClue grants and reports, whichever source the screens follow.
class LocationChooser::GeoClueWatch final : public platform::LocationSourceDelegate {
public:
    explicit GeoClueWatch(LocationChooser& chooser) : chooser_(chooser) {}
    void locationStarted() override { chooser_.geoClueStarted(); }
    void locationUpdated(const platform::LocationFix* fix) override { chooser_.geoClueReported(fix); }
    void locationFailed(const platform::LocationError& error) override { chooser_.geoClueFailed(error); }

private:
    LocationChooser& chooser_;
};

// One location manager that hands on the events of the chosen source only,
// and carries its settings and running updates over when the choice changes;
// the headings of the source left behind are lost with it.
class LocationChooser::FollowingSource final : public platform::LocationSource {
public:
    // Any of the three may be missing, but not the one followed now.
    FollowingSource(LocationChooser& chooser, std::unique_ptr<LocationSource> standIn,
                    std::unique_ptr<LocationSource> daemon, std::unique_ptr<LocationSource> geoclue)
        : chooser_(chooser), sources_{std::move(standIn), std::move(daemon), std::move(geoclue)}
    {
        // Every source gets its relay at once, and the relays do the filtering, so a later switch
        // need not rewire any delegate.
        for (int i = 0; i < kSources; ++i)
            if (sources_[i])
                sources_[i]->setDelegate(&relays_[i]);
        active_ = int(chooser.followed_);
        // The chooser holds a plain pointer that the destructor removes, so the chooser must
        // outlive every source it made.
        chooser_.sources_.push_back(this);
    }
    ~FollowingSource() override
    {
        std::erase(chooser_.sources_, this);
        // relays_ is declared after sources_ and therefore destroyed first; a source still
        // pointing at its relay could report to a dead object while being torn down.
        for (auto& source : sources_)
            if (source)
                source->setDelegate(nullptr);
    }

    void setDesiredAccuracy(platform::LocationAccuracy accuracy) override
    {
        // Settings go to all the sources, so that one not followed yet already has them when
        // follow() starts it.
        each([&](LocationSource& s) { s.setDesiredAccuracy(accuracy); });
    }
    void setDistanceFilter(double metres) override
    {
        each([&](LocationSource& s) { s.setDistanceFilter(metres); });
    }
    void setDelegate(platform::LocationSourceDelegate* delegate) override { delegate_ = delegate; }
    bool locationServicesEnabled() const override { return active().locationServicesEnabled(); }
    // Either source may come to be followed, and its headings with it.
    bool headingAvailable() const override
    {
        return std::any_of(std::begin(sources_), std::end(sources_),
                           [](const auto& source) { return source && source->headingAvailable(); });
    }
    void requestWhenInUseAuthorization() override { active().requestWhenInUseAuthorization(); }
    void startUpdatingLocation() override
    {
        // Remembers what the caller wants apart from which source is running; follow() reads it to
        // decide what to start on the next one.
        updatingLocation_ = true;
        active().startUpdatingLocation();
    }
    void stopUpdatingLocation() override
    {
        updatingLocation_ = false;
        active().stopUpdatingLocation();
    }
    void startUpdatingHeading() override
    {
        updatingHeading_ = true;
        active().startUpdatingHeading();
    }
    void stopUpdatingHeading() override
    {
        updatingHeading_ = false;
        active().stopUpdatingHeading();
    }
    void setHeadingOrientation(int32_t orientation) override
    {
        each([&](LocationSource& s) { s.setHeadingOrientation(orientation); });
    }

    void follow(Followed followed)
    {
        const int next = int(followed);
        // Nothing to do when that source is already followed, or when this manager was made
        // without it.
        if (next == active_ || !sources_[next])
            return;
        // The old source must be stopped before active_ changes, because active() looks it up
        // through that index.
        active().stopUpdatingLocation();
        active().stopUpdatingHeading();
        active_ = next;
        if (updatingLocation_)
            active().startUpdatingLocation();
        if (updatingHeading_)
            active().startUpdatingHeading();
        // The last heading came from the source left behind, so a delegate that is receiving
        // headings is told to drop it.
        if (updatingHeading_ && delegate_)
            delegate_->headingLost();
    }

private:
    struct Relay final : platform::LocationSourceDelegate {
        Relay(FollowingSource& owner, int index) : owner(owner), index(index) {}
        // Looked up at each event, so a switch or a new delegate takes effect from the next event
        // on; a source not followed gets null and its event is dropped.
        platform::LocationSourceDelegate* target() const { return owner.active_ == index ? owner.delegate_ : nullptr; }
        void locationUpdated(const platform::LocationFix* fix) override
        {
            if (auto* delegate = target())
                delegate->locationUpdated(fix);
        }
        void headingUpdated(const platform::HeadingEvent& event) override
        {
            if (auto* delegate = target())
                delegate->headingUpdated(event);
        }
        void locationFailed(const platform::LocationError& error) override
        {
            if (auto* delegate = target())
                delegate->locationFailed(error);
        }
        bool shouldDisplayHeadingCalibration() override
        {
            auto* delegate = target();
            return delegate && delegate->shouldDisplayHeadingCalibration();
        }
        FollowingSource& owner;
        const int index;
    };

    // The followed slot must be filled. makeSource() sees to it: a walk for Auto and Demo, a
    // daemon whenever one is watched, and GeoClue whenever the chooser has its own.
    LocationSource& active() const { return *sources_[active_]; }
    template <class F>
    void each(F apply)
    {
        for (auto& source : sources_)
            if (source)
                apply(*source);
    }

    static constexpr int kSources = 3;
    LocationChooser& chooser_;
    std::unique_ptr<LocationSource> sources_[kSources];  // as Followed counts them
    Relay relays_[kSources] = {{*this, 0}, {*this, 1}, {*this, 2}};
    int active_ = 0;
    platform::LocationSourceDelegate* delegate_ = nullptr;
    bool updatingLocation_ = false;
    bool updatingHeading_ = false;
};

LocationChooser::LocationChooser(const platform::Services& services, const platform::MagneticDeclination& model,
                                 const LocationOption& option, platform::LocationSourceFactory geoclue)
    : services_(services), model_(model), option_(option), geoclue_(std::move(geoclue))
{
    using Kind = LocationOption::Kind;
    // The walk asked for by name is never left, so there is nothing to watch and no timer to run.
    if (option_.kind == Kind::Demo)
        return;
    // Only created here, not started: watchGeoClue() does that, at once when GeoClue is forced and
    // from the probe when the choice is Auto.
    if (option_.kind != Kind::Gpsd && geoclue_) {
        geoClueWatch_ = std::make_unique<GeoClueWatch>(*this);
        watchedGeoClue_ = geoclue_();
        watchedGeoClue_->setDelegate(geoClueWatch_.get());
    }
    if (option_.kind == Kind::GeoClue) {
        if (!watchedGeoClue_)
            throw platform::MissingService("GeoClue source factory");
        followed_ = Followed::GeoClue;
        watchGeoClue(true);
        return;
    }
    daemons_ = std::make_unique<platform::GpsdDaemons>(services_, model_);
    watch_ = std::make_unique<DaemonWatch>(*this);
    watchedDaemon_ = std::make_unique<platform::GpsdLocationSource>(daemons_->connection(option_.host, option_.port));
    watchedDaemon_->setDelegate(watch_.get());
    // Runs whichever source is followed, since the probe needs its connection state and
    // daemonReported() its events.
    watchedDaemon_->startUpdatingLocation();
    if (option_.kind == Kind::Gpsd)
        followed_ = Followed::Daemon;
    // probeTimer_ first names the single early probe, then the repeating one that replaces it, so
    // the destructor cancels whichever is pending.
    if (option_.kind == Kind::Auto)
        probeTimer_ = services_.loop().scheduleAfter(kFirstProbe, [this] {
            probe();
            probeTimer_ = services_.loop().scheduleRepeating(kProbePeriod, [this] { probe(); });
        });
}

// The timers hold this and the watched sources point at the watch objects, so both are cut off
// before any member goes.
LocationChooser::~LocationChooser()
{
    for (const auto& timer : {probeTimer_, lostTimer_})
        if (timer)
            services_.loop().cancel(*timer);
    if (watchedDaemon_)
        watchedDaemon_->setDelegate(nullptr);
    if (watchedGeoClue_)
        watchedGeoClue_->setDelegate(nullptr);
}

std::unique_ptr<platform::LocationSource> LocationChooser::makeSource()
{
    using Kind = LocationOption::Kind;
    std::unique_ptr<platform::LocationSource> standIn, daemon, geoclue;
    // Standing in, the walk gives a position only: its headings are a
    // compass's only when the user asked for the walk itself.
    using Compass = platform::DemoLocationSource::Compass;
    if (option_.kind == Kind::Auto || option_.kind == Kind::Demo)
        standIn = std::make_unique<platform::DemoLocationSource>(
            services_, model_, option_.kind == Kind::Demo ? Compass::Walked : Compass::None);
    if (daemons_)
        daemon = std::make_unique<platform::GpsdLocationSource>(daemons_->connection(option_.host, option_.port));
    // The chooser's own GeoClue source shows that one can be had; it stays with the chooser, and
    // each manager gets another from the factory.
    if (watchedGeoClue_)
        geoclue = geoclue_();
    return std::make_unique<FollowingSource>(*this, std::move(standIn), std::move(daemon), std::move(geoclue));
}

LocationStatus LocationChooser::status() const
{
    switch (followed_) {
    case Followed::StandIn:
        // The walk always counts as having a fix. Its text is the one place where a refusal by
        // GeoClue shows, as the status of GeoClue itself is not returned here.
        return {"demo", State::Fix, true, -1, geoClueRefused_ ? "GeoClue access denied" : ""};
    case Followed::Daemon:
        return {daemonName(), daemonState_, false};
    case Followed::GeoClue:
        break;
    }
    return geoClueStatus_;
}

void LocationChooser::setStatusHandler(std::function<void(const LocationStatus&)> handler)
{
    statusHandler_ = std::move(handler);
}

std::string LocationChooser::daemonName() const
{
    // A colon marks an IPv6 host, which needs brackets to stay apart from the port: "::1" gives
    // "gpsd [::1]:2947", "localhost" gives "gpsd localhost:2947".
    const bool bare = option_.host.find(':') == std::string::npos;
    return "gpsd " + (bare ? option_.host : "[" + option_.host + "]") + ":" + option_.port;
}

// GeoClue runs only while it may be taken: its agent may ask the user, and
// its positions may come from the network.
void LocationChooser::probe()
{
    // A connection is enough, even without a fix, and the daemon is preferred to GeoClue too. One
    // that has failed is passed over until it reports a position again, which clears daemonAway_.
    if (followed_ != Followed::Daemon && !daemonAway_ && watchedDaemon_->isConnected()) {
        // A countdown begun for GeoClue would otherwise run on and drop the daemon just taken.
        stopLossTimer();
        follow(Followed::Daemon);
        watchGeoClue(false);
    } else if (followed_ == Followed::StandIn) {
        watchGeoClue(true);
    }
}

void LocationChooser::follow(Followed followed)
{
    followed_ = followed;
    for (FollowingSource* source : sources_)
        source->follow(followed);
    // Told last, when every manager has switched and followed_ names the new source.
    changed();
}

void LocationChooser::watchGeoClue(bool on)
{
    // Probes repeat the same request. Returning here keeps the status gathered so far, and after a
    // refusal keeps GeoClue from being asked again at each probe.
    if (!watchedGeoClue_ || watchingGeoClue_ == on)
        return;
    watchingGeoClue_ = on;
    // Reset ahead of the start, so that an event arriving from within the start call is not wiped
    // out.
    geoClueStatus_ = {"GeoClue"};
    geoClueRefused_ = false;
    if (on)
        watchedGeoClue_->startUpdatingLocation();
    else
        watchedGeoClue_->stopUpdatingLocation();
}

void LocationChooser::geoClueStarted()
{
    geoClueStatus_ = {"GeoClue"};
    geoClueRefused_ = false;
    // With Auto the grant alone is enough to leave the walk, before any position has come.
    if (option_.kind == LocationOption::Kind::Auto && followed_ == Followed::StandIn)
        return follow(Followed::GeoClue);
    if (followed_ == Followed::GeoClue) {
        stopLossTimer();
        changed();
    }
}

void LocationChooser::geoClueReported(const platform::LocationFix* fix)
{
    // A missing fix becomes -1 and, like a negative accuracy, matches neither branch below, so the
    // status stays as it was. An accuracy of exactly the maximum still counts as a fix.
    const double accuracy = fix ? fix->horizontalAccuracy : -1;
    const LocationStatus before = geoClueStatus_;
    if (accuracy >= 0 && accuracy <= AccuracyFilter::kMaximumAccuracy)
        geoClueStatus_ = {"GeoClue", State::Fix};
    else if (accuracy > AccuracyFilter::kMaximumAccuracy)
        geoClueStatus_ = {"GeoClue", State::Coarse, false, accuracy};
    if (followed_ != Followed::GeoClue)
        return;
    // A coarse position ends the countdown too: GeoClue is still answering.
    stopLossTimer();
    if (geoClueStatus_ != before)
        changed();
}

void LocationChooser::geoClueFailed(const platform::LocationError& error)
{
    geoClueStatus_ = {"GeoClue", State::Lost, false, -1, error.message};
    geoClueRefused_ = error.code == platform::GeoClueClient::kAccessDenied;
    if (followed_ == Followed::GeoClue)
        startLossTimer();
    // A refusal is passed on even while the walk is followed, because the walk's status carries
    // it.
    if (followed_ == Followed::GeoClue || geoClueRefused_)
        changed();
}

void LocationChooser::daemonReported(bool located, bool failed)
{
    const State before = daemonState_;
    // Set by a failure, kept through reports without a position, and cleared only by a position.
    daemonAway_ = !located && (failed || daemonAway_);
    // After a fix, a report without a position gives Lost and starts the countdown. The next such
    // report finds Lost, not Fix, so it neither restarts nor stops it. A failure counts as a loss
    // even if there never was a fix, but then the state is left alone.
    const bool lost = !located && (failed || before == State::Fix);
    if (located)
        daemonState_ = State::Fix;
    else if (lost && before == State::Fix)
        daemonState_ = State::Lost;
    if (located && followed_ == Followed::Daemon)
        stopLossTimer();
    else if (lost && followed_ == Followed::Daemon)
        startLossTimer();
    if (followed_ == Followed::Daemon && daemonState_ != before)
        changed();
}

// Chosen by default, a source without a fix for a whole period gives way to
// the stand-in, and GeoClue is asked at once, unless it was the one lost.
void LocationChooser::startLossTimer()
{
    // A countdown already running is kept, so the period counts from the first loss. A source
    // chosen by name has nothing to give way to and gets none.
    if (lostTimer_ || followed_ == Followed::StandIn || option_.kind != LocationOption::Kind::Auto)
        return;
    lostTimer_ = services_.loop().scheduleAfter(kProbePeriod, [this] {
        // This timer has fired, so its handle is dropped first; a later loss can then start a new
        // one.
        lostTimer_.reset();
        follow(Followed::StandIn);
        // Starts GeoClue if it was stopped when the daemon was taken; if GeoClue itself was lost
        // it is still being watched and the call returns early.
        watchGeoClue(true);
    });
}

void LocationChooser::stopLossTimer()
{
    if (lostTimer_)
        services_.loop().cancel(*lostTimer_);
    lostTimer_.reset();
}

void LocationChooser::changed()
{
    // The status is put together at this moment, so callers must update followed_ and the states
    // before they call.
    if (statusHandler_)
        statusHandler_(status());
}
