/*
 * Runs the weather refresh cycle: the timer or a caller starts the location source, the first fix
 * stops it again and triggers a query, and the back-end's answer is stored and passed to the
 * delegate. The client object drives the part up to the query. What happens after the answer
 * belongs to a shared State, which each request holds by shared pointer, so an answer never
 * touches the client itself. One mutex covers the record and its date, another the delegate and
 * the count of calls to it.
 */
#include "weather/HKYahooWeather.h"

#include "platform/Log.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

constexpr auto kRefreshInterval = std::chrono::hours(1);

}  // namespace

// What the client shares with the requests it has sent: they run on worker
// threads and may finish after the client is gone.
struct HKYahooWeather::State {
    // Set by takeWOEID() when it sends a query, cleared by the answer or by refreshInfo().
    std::atomic<bool> loadingWeather{false};
    // Said once while the network stays off, not at every hourly refresh.
    std::atomic<bool> offlineLogged{false};

    // The client's lock around its latest record.
    mutable std::mutex recordMutex;
    // The record is const and replaced as a whole, so a reader can keep its pointer after a newer
    // one arrives.
    std::shared_ptr<const HKWeatherObject> weatherObject;
    std::optional<std::chrono::system_clock::time_point> lastUpdatedDate;

    mutable std::mutex delegateMutex;
    std::condition_variable delegateIdle;
    HKYahooManagerDelegate* delegate = nullptr;
    // Calls to the delegate now in progress; detach() waits for it to reach 0.
    int delegateCalls = 0;

    explicit State(const platform::Services& platformServices) : services(platformServices) {}
    // Read on the worker when an answer succeeds, so the services must outlive the requests as
    // well as the client.
    const platform::Services& services;

    void answered(const WeatherBackend::Answer& answer);
    void succeed(const std::shared_ptr<const HKWeatherObject>& record);
    void fail(const std::string& error);
    void offline();
    void notify(const std::shared_ptr<const HKWeatherObject>& weather);
    void detach();
};

void HKYahooWeather::State::answered(const WeatherBackend::Answer& answer)
{
    if (answer.offline) {
        offline();
        return;
    }
    // Any answer that got past the offline test re-arms the message for the next time the network
    // is off.
    offlineLogged = false;
    if (answer.record)
        succeed(answer.record);
    else
        fail(answer.error);
}

void HKYahooWeather::State::succeed(const std::shared_ptr<const HKWeatherObject>& record)
{
    // Cleared before the delegate is told, so that a new query started from within its call is not
    // turned away.
    loadingWeather = false;
    {
        // The block releases the lock before notify(), because a delegate that calls getWeather()
        // would otherwise lock the same mutex twice.
        std::lock_guard lock(recordMutex);
        lastUpdatedDate = services.now();
        weatherObject = record;
    }
    notify(record);
}

void HKYahooWeather::State::fail(const std::string& error)
{
    // The stored record and its date are left alone: the delegate gets none, but getWeather()
    // still returns the last good one.
    loadingWeather = false;
    platform::log("error getWeather: " + error);
    notify(nullptr);
}

void HKYahooWeather::State::offline()
{
    loadingWeather = false;
    // exchange() tests and sets in one step, so two answers arriving together log one line.
    if (!offlineLogged.exchange(true))
        platform::log("weather: the network is switched off; no weather until it is on");
    notify(nullptr);
}

void HKYahooWeather::State::notify(const std::shared_ptr<const HKWeatherObject>& weather)
{
    HKYahooManagerDelegate* receiver;
    {
        std::lock_guard lock(delegateMutex);
        if (!delegate)
            return;
        // The pointer is copied and the call counted under the same lock, so detach() either sees
        // the call or prevents it.
        receiver = delegate;
        ++delegateCalls;
    }
    // Called without a lock held: the delegate may wait for the main thread.
    receiver->weatherUpdated(weather);
    {
        std::lock_guard lock(delegateMutex);
        --delegateCalls;
    }
    delegateIdle.notify_all();
}

void HKYahooWeather::State::detach()
{
    std::unique_lock lock(delegateMutex);
    // Cleared before the wait so that no new call can begin; the wait releases the mutex, which
    // lets running calls count themselves out.
    delegate = nullptr;
    delegateIdle.wait(lock, [this] { return delegateCalls == 0; });
}

HKYahooWeather::HKYahooWeather(const platform::Services& services, std::unique_ptr<WeatherBackend> backend)
    : services_(services),
      locationManager_(services.makeLocationSource()),
      state_(std::make_shared<State>(services)),
      backend_(std::move(backend))
{
    locationManager_->setDelegate(this);
    locationManager_->setDistanceFilter(platform::kDistanceFilterNone);
    locationManager_->setDesiredAccuracy(platform::LocationAccuracy::Best);
}

HKYahooWeather::~HKYahooWeather()
{
    // The timer goes first because its callback holds a plain pointer to this client.
    if (timer_)
        services_.loop().cancel(*timer_);
    locationManager_->stopUpdatingLocation();
    locationManager_->setDelegate(nullptr);
    state_->detach();
}

void HKYahooWeather::start()
{
    platform::RunLoop& loop = services_.loop();
    if (timer_)
        loop.cancel(*timer_);
    // An earlier timer was cancelled above, so calling start() twice does not leave two cycles
    // running.
    timer_ = loop.scheduleRepeating(kRefreshInterval, [this] { privateStart(timer_); });
    privateStart(timer_);
}

void HKYahooWeather::stop()
{
    if (timer_) {
        services_.loop().cancel(*timer_);
        timer_.reset();
    }
    locationManager_->stopUpdatingLocation();
}

void HKYahooWeather::refreshInfo()
{
    // Lets the next fix send a query although an earlier one may be unanswered. The query itself
    // waits for that fix.
    state_->loadingWeather = false;
    privateStart();
}

void HKYahooWeather::privateStart(std::optional<platform::RunLoop::TimerId>)
{
    // With location services off nothing is started; the next refresh tests again.
    if (locationManager_->locationServicesEnabled())
        locationManager_->startUpdatingLocation();
}

void HKYahooWeather::locationUpdated(const platform::LocationFix* fix)
{
    if (!fix)
        return;
    platform::log("Location didUpdateToLocation");
    coordinate_ = {fix->latitude, fix->longitude};
    takeWOEID(static_cast<float>(fix->latitude), static_cast<float>(fix->longitude), {});
    // One fix is enough for a refresh, so updates stop until privateStart() asks for them again.
    locationManager_->stopUpdatingLocation();
}

void HKYahooWeather::locationFailed(const platform::LocationError& error)
{
    platform::log("Location update failed: " + error.message);
    locationManager_->stopUpdatingLocation();
}

void HKYahooWeather::takeWOEID(float latitude, float longitude, const std::string&)
{
    // The flag is tested and set in one step, as a worker may clear it at the same time. While it
    // is set, further positions are dropped, not queued.
    if (!state_->loadingWeather.exchange(true))
        getWeather(latitude, longitude);
}

void HKYahooWeather::getWeather(float latitude, float longitude)
{
    // Answered on the worker, as the delegate expects; the state outlives
    // the client for a request still running when it goes.
    backend_->request(latitude, longitude,
                      [state = state_](WeatherBackend::Answer answer) { state->answered(answer); });
}

std::string HKYahooWeather::attribution() const { return backend_->attribution(); }

std::shared_ptr<const HKWeatherObject> HKYahooWeather::getWeather() const
{
    std::lock_guard lock(state_->recordMutex);
    return state_->weatherObject;
}

HKYahooManagerDelegate* HKYahooWeather::delegate() const
{
    std::lock_guard lock(state_->delegateMutex);
    return state_->delegate;
}

void HKYahooWeather::setDelegate(HKYahooManagerDelegate* delegate)
{
    std::lock_guard lock(state_->delegateMutex);
    // Does not wait as detach() does: a call already under way still goes to the former delegate,
    // which must live until it returns.
    state_->delegate = delegate;
}

std::optional<std::chrono::system_clock::time_point> HKYahooWeather::lastUpdatedDate() const
{
    std::lock_guard lock(state_->recordMutex);
    return state_->lastUpdatedDate;
}

bool HKYahooWeather::loadingWeather() const { return state_->loadingWeather; }
