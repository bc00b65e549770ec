#include "app/LocationChooser.h"

#include "platform/demo/DemoLocationSource.h"
#include "platform/gpsd/GpsdLocationSource.h"

#include <algorithm>

using platform::LocationStatus;

// Sees what the daemon reports, whichever source the screens follow.
class LocationChooser::DaemonWatch final : public platform::LocationSourceDelegate {
public:
    explicit DaemonWatch(LocationChooser& chooser) : chooser_(chooser) {}
    void locationUpdated(const platform::LocationFix* fix) override
    {
        chooser_.daemonReported(fix && fix->horizontalAccuracy >= 0, false);
    }
    void locationFailed(const platform::LocationError&) override { chooser_.daemonReported(false, true); }

private:
    LocationChooser& chooser_;
};

// One location manager that hands on the events of the chosen source only,
// and carries its settings and running updates over when the choice changes;
// the headings of the source left behind are lost with it.
class LocationChooser::FollowingSource final : public platform::LocationSource {
public:
    FollowingSource(LocationChooser& chooser, std::unique_ptr<LocationSource> standIn,
                    std::unique_ptr<LocationSource> daemon)
        : chooser_(chooser), sources_{std::move(standIn), std::move(daemon)}
    {
        for (int i = 0; i < 2; ++i)
            if (sources_[i])
                sources_[i]->setDelegate(&relays_[i]);
        active_ = chooser.onDaemon_ && sources_[1] ? 1 : 0;
        chooser_.sources_.push_back(this);
    }
    ~FollowingSource() override
    {
        std::erase(chooser_.sources_, this);
        for (auto& source : sources_)
            if (source)
                source->setDelegate(nullptr);
    }

    void setDesiredAccuracy(platform::LocationAccuracy accuracy) override
    {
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

    void follow(bool daemon)
    {
        const int next = daemon && sources_[1] ? 1 : 0;
        if (next == active_ || !sources_[next])
            return;
        active().stopUpdatingLocation();
        active().stopUpdatingHeading();
        active_ = next;
        if (updatingLocation_)
            active().startUpdatingLocation();
        if (updatingHeading_)
            active().startUpdatingHeading();
        if (updatingHeading_ && delegate_)
            delegate_->headingLost();
    }

private:
    struct Relay final : platform::LocationSourceDelegate {
        Relay(FollowingSource& owner, int index) : owner(owner), index(index) {}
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

    LocationSource& active() const { return *sources_[active_]; }
    template <class F>
    void each(F apply)
    {
        for (auto& source : sources_)
            if (source)
                apply(*source);
    }

    LocationChooser& chooser_;
    std::unique_ptr<LocationSource> sources_[2];  // the stand-in, the daemon
    Relay relays_[2] = {{*this, 0}, {*this, 1}};
    int active_ = 0;
    platform::LocationSourceDelegate* delegate_ = nullptr;
    bool updatingLocation_ = false;
    bool updatingHeading_ = false;
};

LocationChooser::LocationChooser(const platform::Services& services, const platform::MagneticDeclination& model,
                                 const LocationOption& option)
    : services_(services), model_(model), option_(option)
{
    if (option_.kind == LocationOption::Kind::Demo)
        return;
    daemons_ = std::make_unique<platform::GpsdDaemons>(services_, model_);
    watch_ = std::make_unique<DaemonWatch>(*this);
    watchedDaemon_ = std::make_unique<platform::GpsdLocationSource>(daemons_->connection(option_.host, option_.port));
    watchedDaemon_->setDelegate(watch_.get());
    watchedDaemon_->startUpdatingLocation();
    onDaemon_ = option_.kind == LocationOption::Kind::Gpsd;
    if (option_.kind == LocationOption::Kind::Auto)
        probeTimer_ = services_.loop().scheduleAfter(kFirstProbe, [this] {
            probe();
            probeTimer_ = services_.loop().scheduleRepeating(kProbePeriod, [this] { probe(); });
        });
}

LocationChooser::~LocationChooser()
{
    for (const auto& timer : {probeTimer_, lostTimer_})
        if (timer)
            services_.loop().cancel(*timer);
    if (watchedDaemon_)
        watchedDaemon_->setDelegate(nullptr);
}

std::unique_ptr<platform::LocationSource> LocationChooser::makeSource()
{
    std::unique_ptr<platform::LocationSource> standIn, daemon;
    // Standing in for a daemon, the walk gives a position only: its headings
    // are a compass's only when the user asked for the walk itself.
    using Compass = platform::DemoLocationSource::Compass;
    if (option_.kind != LocationOption::Kind::Gpsd)
        standIn = std::make_unique<platform::DemoLocationSource>(
            services_, model_, option_.kind == LocationOption::Kind::Demo ? Compass::Walked : Compass::None);
    if (daemons_)
        daemon = std::make_unique<platform::GpsdLocationSource>(daemons_->connection(option_.host, option_.port));
    return std::make_unique<FollowingSource>(*this, std::move(standIn), std::move(daemon));
}

LocationStatus LocationChooser::status() const
{
    if (!onDaemon_)
        return {"demo", LocationStatus::State::Fix, true};
    return {daemonName(), daemonState_, false};
}

void LocationChooser::setStatusHandler(std::function<void(const LocationStatus&)> handler)
{
    statusHandler_ = std::move(handler);
}

std::string LocationChooser::daemonName() const
{
    const bool bare = option_.host.find(':') == std::string::npos;
    return "gpsd " + (bare ? option_.host : "[" + option_.host + "]") + ":" + option_.port;
}

void LocationChooser::probe()
{
    if (!onDaemon_ && !daemonAway_ && watchedDaemon_->isConnected())
        follow(true);
}

void LocationChooser::follow(bool daemon)
{
    onDaemon_ = daemon;
    for (FollowingSource* source : sources_)
        source->follow(daemon);
    changed();
}

void LocationChooser::daemonReported(bool located, bool failed)
{
    using State = LocationStatus::State;
    const State before = daemonState_;
    daemonAway_ = !located && (failed || daemonAway_);
    const bool lost = !located && (failed || before == State::Fix);
    if (located)
        daemonState_ = State::Fix;
    else if (lost && before == State::Fix)
        daemonState_ = State::Lost;
    if (located)
        stopLossTimer();
    else if (lost)
        startLossTimer();
    if (onDaemon_ && daemonState_ != before)
        changed();
}

// Chosen by default, a daemon without a fix for a whole period gives way
// to the stand-in.
void LocationChooser::startLossTimer()
{
    if (lostTimer_ || !onDaemon_ || option_.kind != LocationOption::Kind::Auto)
        return;
    lostTimer_ = services_.loop().scheduleAfter(kProbePeriod, [this] {
        lostTimer_.reset();
        follow(false);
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
    if (statusHandler_)
        statusHandler_(status());
}
