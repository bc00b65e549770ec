/*
 * Drives the D-Bus conversation with GeoClue as a state machine on the main run loop.
 * updatesChanged() enters begin(), and each answer sends the next call until started() reaches
 * Running; from then on signals go through locationUpdated(), read() and take() to the delegates.
 * Handlers on the bus thread only unpack messages and post tasks, leaving the object's fields to
 * the loop. Answers, location signals and call timers carry the generation_ they began under, and
 * abandon() raises it so that late ones are dropped. fail() ends an attempt and decides whether a
 * timer starts the next.
 */
#include "platform/geoclue/GeoClueClient.h"

#include "platform/Log.h"
#include "platform/StopToken.h"
#include "platform/geoclue/BusThread.h"
#include "platform/geoclue/GeoClueReading.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.GeoClue2");
const QString kManagerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
const QString kManager = QStringLiteral("org.freedesktop.GeoClue2.Manager");
const QString kClient = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString kLocation = QStringLiteral("org.freedesktop.GeoClue2.Location");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// GeoClue's GCLUE_ACCURACY_LEVEL_EXACT.
constexpr uint kExactAccuracy = 8;
// 25 s becomes 25000 ms. D-Bus's own timeout runs beside callTimer_, and whichever ends first is
// reported as no answer.
constexpr int kCallTimeoutMs = int(std::chrono::milliseconds(GeoClueClient::kCallTimeout).count());

QDBusMessage call(const QString& path, const QString& interface, const QString& member,
                  const QVariantList& arguments = {})
{
    auto message = QDBusMessage::createMethodCall(kService, path, interface, member);
    message.setArguments(arguments);
    return message;
}

// The Set call takes a variant as its third argument; without the QDBusVariant wrapper the value
// would be sent under its plain type.
QDBusMessage setClient(const QString& path, const char* name, const QVariant& value)
{
    return call(path, kProperties, QStringLiteral("Set"),
                {kClient, QString::fromLatin1(name), QVariant::fromValue(QDBusVariant(value))});
}

// Counts an invalid message as an error too, not just an error reply.
bool isError(const QDBusMessage& reply) { return reply.type() != QDBusMessage::ReplyMessage; }

bool unanswered(const QDBusMessage& error)
{
    const QString name = error.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Timeout");
}

}  // namespace

GeoClueClient::GeoClueClient(const Services& services, std::string desktopId, std::string busAddress)
    : services_(services), desktopId_(std::move(desktopId)), busAddress_(std::move(busAddress))
{
}

GeoClueClient::~GeoClueClient()
{
    stop_.request_stop();
    // The timers' callbacks hold `this`, so they must not outlive the object; a generation check
    // could not help them, as it reads a field.
    for (const auto& timer : {callTimer_, retryTimer_})
        if (timer)
            services_.loop().cancel(*timer);
}

// Starts nothing by itself: updatesChanged() has to follow once the inbox wants updates. Only a
// weak pointer is kept, so the source decides how long the inbox lives.
void GeoClueClient::subscribe(const std::shared_ptr<Inbox>& inbox) { inboxes_.push_back(inbox); }

void GeoClueClient::unsubscribe(const std::shared_ptr<Inbox>& inbox)
{
    std::erase_if(inboxes_, [&](const std::weak_ptr<Inbox>& held) {
        const auto alive = held.lock();
        return !alive || alive == inbox;
    });
    updatesChanged();
}

// Returns owning pointers in a list of their own, so a delegate may unsubscribe or drop its inbox
// while the callers go through it.
std::vector<std::shared_ptr<GeoClueClient::Inbox>> GeoClueClient::updating() const
{
    std::vector<std::shared_ptr<Inbox>> updating;
    for (const auto& held : inboxes_)
        if (auto inbox = held.lock(); inbox && inbox->updatingLocation)
            updating.push_back(std::move(inbox));
    return updating;
}

bool GeoClueClient::wanted() const { return !updating().empty(); }

void GeoClueClient::updatesChanged()
{
    for (const auto& held : inboxes_)
        if (auto inbox = held.lock(); inbox && !inbox->updatingLocation)
            inbox->toldStarted = false;
    // The other steps need nothing: while Asking, started() will tell a source that has just
    // joined, and Failed or Refused waits for the retry timer or a new owner.
    if (!wanted())
        stop();
    else if (step_ == Step::Stopped)
        begin();
    else if (step_ == Step::Running)
        tellStarted();
}

void GeoClueClient::begin()
{
    // A new owner can lead here while the retry timer is still pending; left alone, it would begin
    // a second client on top of this one.
    if (retryTimer_)
        services_.loop().cancel(*retryTimer_);
    retryTimer_.reset();
    // A working connection is kept from one start to the next, together with its owner watch. Only
    // a lost one is replaced.
    if (bus_ && !bus_->isConnected())
        bus_.reset();
    if (!bus_) {
        bus_ = std::make_unique<BusThread>(busAddress_);
        bus_->watchOwner(kService, [this, loop = &services_.loop(), stop = stop_.get_token()](const QString& owner) {
            postUnlessStopped(*loop, stop, [this, owned = !owner.isEmpty()] { ownerChanged(owned); });
        });
    }
    ++generation_;
    step_ = Step::Asking;
    // Qt's D-Bus would leave a call on no connection unanswered.
    if (!bus_->isConnected()) {
        log("GeoClue: no bus: " + bus_->error().toStdString());
        return fail(kNoService, "no service");
    }
    ask(call(kManagerPath, kManager, QStringLiteral("GetClient")),
        orFail([this](const QDBusMessage& reply) { clientGiven(reply); }));
}

void GeoClueClient::clientGiven(const QDBusMessage& reply)
{
    const auto given = reply.arguments().value(0);
    // An empty reply gives an invalid QVariant, so this catches a missing argument as well as one
    // of the wrong type.
    if (given.metaType() != QMetaType::fromType<QDBusObjectPath>())
        return fail(kFailed, "failed");
    // From here a non-empty path_ during Asking tells stop() that there is a client to stop.
    path_ = given.value<QDBusObjectPath>().path().toStdString();
    const QString path = QString::fromStdString(path_);
    // Heard from before the start, so that no first location is missed.
    watch_ = bus_->watchSignal(kService, path, kClient, QStringLiteral("LocationUpdated"),
                               [this, loop = &services_.loop(), stop = stop_.get_token(),
                                generation = generation_](const QDBusMessage& heard) {
                                   // The signal carries the old location's path, then the new
                                   // one's.
                                   const QString now = heard.arguments().value(1).value<QDBusObjectPath>().path();
                                   postUnlessStopped(*loop, stop, [this, generation, now] {
                                       if (generation == generation_)
                                           locationUpdated(now);
                                   });
                               });
    // Each call goes out only after the one before it succeeded, with Start last because GeoClue
    // needs the desktop id by then. An error at any stage ends the chain through orFail().
    ask(setClient(path, "DesktopId", QString::fromStdString(desktopId_)), orFail([this, path](const QDBusMessage&) {
            ask(setClient(path, "DistanceThreshold", 0u), orFail([this, path](const QDBusMessage&) {
                    ask(setClient(path, "RequestedAccuracyLevel", kExactAccuracy),
                        orFail([this, path](const QDBusMessage&) {
                            ask(call(path, kClient, QStringLiteral("Start")),
                                orFail([this](const QDBusMessage&) { started(); }));
                        }));
                }));
        }));
}

void GeoClueClient::started()
{
    step_ = Step::Running;
    tellStarted();
    // If a delegate just told has stopped the updates, abandon() has emptied nextPath_ and nothing
    // is read.
    if (!nextPath_.empty())
        read(QString::fromStdString(std::exchange(nextPath_, {})));
}

void GeoClueClient::tellStarted()
{
    for (const auto& inbox : updating())
        if (!inbox->toldStarted) {
            // Marked before the delegate is called, so that a call back into updatesChanged() does
            // not tell it twice.
            inbox->toldStarted = true;
            if (inbox->delegate)
                inbox->delegate->locationStarted();
        }
}

void GeoClueClient::stop()
{
    // Must come before abandon(), which clears path_. It bypasses ask() because nobody needs the
    // answer and no timer should run for it.
    if (step_ == Step::Running || (step_ == Step::Asking && !path_.empty()))
        bus_->call(call(QString::fromStdString(path_), kClient, QStringLiteral("Stop")), kCallTimeoutMs,
                   [](const QDBusMessage&) {});
    abandon();
    if (retryTimer_)
        services_.loop().cancel(*retryTimer_);
    retryTimer_.reset();
    step_ = Step::Stopped;
    // Updates that start anew hear of a failure even if it has the same reason as the last one.
    told_.reset();
}

void GeoClueClient::abandon()
{
    // Unwatching is only queued to the bus thread, and answers may already be posted to the loop;
    // the new count makes those tasks return without effect.
    ++generation_;
    if (callTimer_)
        services_.loop().cancel(*callTimer_);
    callTimer_.reset();
    if (watch_)
        bus_->unwatchSignal(*watch_);
    watch_.reset();
    path_.clear();
    reading_ = false;
    nextPath_.clear();
    for (const auto& held : inboxes_)
        if (auto inbox = held.lock())
            inbox->toldStarted = false;
}

// One at a time: a location that comes while one is read waits, and only
// the newest does. GeoClue announces a location it already has before it
// answers the start: that one waits for the answer.
void GeoClueClient::locationUpdated(const QString& path)
{
    // If B and then C are announced while A is read, nextPath_ holds B and then C. Once A is
    // answered, C is read and B never is.
    if (reading_ || step_ != Step::Running)
        nextPath_ = path.toStdString();
    else
        read(path);
}

void GeoClueClient::read(const QString& path)
{
    reading_ = true;
    // Does not use orFail(), since an ordinary error here costs one location, not the client. In
    // the unanswered case abandon() resets reading_.
    ask(call(path, kProperties, QStringLiteral("GetAll"), {kLocation}), [this](const QDBusMessage& reply) {
        // GeoClue keeps only its latest locations: one may be gone by now.
        if (isError(reply) && unanswered(reply))
            return failWith(reply);
        reading_ = false;
        if (!isError(reply))
            take(reply);
        if (!nextPath_.empty())
            read(QString::fromStdString(std::exchange(nextPath_, {})));
    });
}

void GeoClueClient::take(const QDBusMessage& reply)
{
    // The cast below expects a map of names to variants, so a reply of another shape is ignored.
    if (reply.signature() != QLatin1String("a{sv}"))
        return;
    const auto reading = geoClueReading(qdbus_cast<QVariantMap>(reply.arguments().value(0)));
    // With lastTime_ at 100, a reading of 90 is dropped and another of 100 is passed on. lastTime_
    // is kept across stops, so a restart does not bring back older fixes.
    if (!reading || reading->time < lastTime_)
        return;
    lastTime_ = reading->time;
    told_.reset();
    for (const auto& inbox : updating())
        if (inbox->delegate)
            inbox->delegate->locationUpdated(&reading->fix);
}

// A new owner while Asking is ignored: the GetClient call may itself have made the bus start the
// service.
void GeoClueClient::ownerChanged(bool owned)
{
    if (!owned && (step_ == Step::Asking || step_ == Step::Running))
        fail(kServiceGone, "service gone");
    else if (owned && (step_ == Step::Failed || step_ == Step::Refused))
        begin();
}

// Needs the previous call to be settled, as callTimer_ holds a single timer. The start sequence
// runs strictly in turn, and reading_ keeps location reads apart.
void GeoClueClient::ask(const QDBusMessage& message, Answered answered)
{
    const uint64_t generation = generation_;
    callTimer_ = services_.loop().scheduleAfter(kCallTimeout, [this, generation] {
        // The timer has fired, so its id is forgotten before fail() reaches abandon(), which
        // cancels whatever is still set.
        callTimer_.reset();
        if (generation == generation_)
            fail(kNoAnswer, "no answer");
    });
    bus_->call(message, kCallTimeoutMs,
               [this, loop = &services_.loop(), stop = stop_.get_token(), generation,
                answered = std::move(answered)](const QDBusMessage& reply) {
                   postUnlessStopped(*loop, stop, [this, generation, reply, answered] {
                       if (generation != generation_)
                           return;
                       // Cleared before the answer is handled, because the handler may call ask()
                       // again and set a timer of its own.
                       if (callTimer_)
                           services_.loop().cancel(*callTimer_);
                       callTimer_.reset();
                       answered(reply);
                   });
               });
}

GeoClueClient::Answered GeoClueClient::orFail(std::function<void(const QDBusMessage&)> then)
{
    return [this, then = std::move(then)](const QDBusMessage& reply) {
        if (isError(reply))
            failWith(reply);
        else
            then(reply);
    };
}

void GeoClueClient::failWith(const QDBusMessage& error)
{
    const QString name = error.errorName();
    log("GeoClue: " + name.toStdString() + ": " + error.errorMessage().toStdString());
    // Only this error leads to Refused, which sets no retry timer. Names beginning with the Spawn
    // prefix, such as Spawn.ServiceNotFound, count as no service.
    if (name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        fail(kAccessDenied, "access denied");
    else if (unanswered(error))
        fail(kNoAnswer, "no answer");
    else if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
             name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
             name == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
             name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn")))
        fail(kNoService, "no service");
    else
        fail(kFailed, "failed");
}

void GeoClueClient::fail(ErrorCode code, const char* reason)
{
    abandon();
    step_ = code == kAccessDenied ? Step::Refused : Step::Failed;
    if (step_ == Step::Failed)
        retryTimer_ = services_.loop().scheduleAfter(kRetryPause, [this] {
            retryTimer_.reset();
            begin();
        });
    // If each retry finds no service, the sources hear it once. A different code in between
    // replaces told_, after which the first reason would be told again.
    if (told_ == code)
        return;
    told_ = code;
    // Comes last because a delegate may stop the updates from here, and stop() then cancels the
    // retry timer set above.
    for (const auto& inbox : updating())
        if (inbox->delegate)
            inbox->delegate->locationFailed(LocationError{code, reason});
}

}  // namespace platform
