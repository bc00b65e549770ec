/*
 * Polls a compass over D-Bus from a repeating timer and hands its headings to a delegate. Each
 * tick takes the answer to the previous call, acts on it and sends the next one: properties first,
 * then a claim once they show a compass, then properties again for the headings. With answers
 * arriving between ticks, the first heading comes on the fourth tick. Bus holds the one pending
 * call, claimed_ says whether headings may be used, and failing_ keeps a lasting failure to one
 * report.
 */
#include "platform/sensorproxy/SensorProxyHeadingSource.h"

#include "platform/HeadingOrientation.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

namespace platform {

namespace {

const QString kService = QStringLiteral("net.hadess.SensorProxy");
const QString kPath = QStringLiteral("/net/hadess/SensorProxy/Compass");
const QString kInterface = QStringLiteral("net.hadess.SensorProxy.Compass");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr std::chrono::milliseconds kInterval{100};
constexpr int32_t kNoCompass = 30;

QDBusMessage compassCall(const QString& interface, const QString& member, const QVariantList& arguments = {})
{
    auto message = QDBusMessage::createMethodCall(kService, kPath, interface, member);
    message.setArguments(arguments);
    return message;
}

}  // namespace

// The one call out, and what it asked. Qt's connection thread takes the
// answer, so looking at it needs no event loop of the caller's.
struct SensorProxyHeadingSource::Bus {
    enum class Asked { Nothing, Compass, Claim };

    // A bus of its own address is a connection of its own, closed with it.
    explicit Bus(const std::string& address)
        : name(address.empty() ? QString() : QStringLiteral("fieldcompass-sensorproxy-%1").arg(++connections)),
          connection(address.empty() ? QDBusConnection::systemBus()
                                     : QDBusConnection::connectToBus(QString::fromStdString(address), name))
    {
    }
    ~Bus()
    {
        if (!name.isEmpty())
            QDBusConnection::disconnectFromBus(name);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    struct Answer {
        Asked asked;
        QDBusMessage message;
    };

    // Replaces the pending call, so the previous answer must have been taken first.
    void ask(Asked what)
    {
        const auto message = what == Asked::Claim ? compassCall(kInterface, QStringLiteral("ClaimCompass"))
                                                  : compassCall(kProperties, QStringLiteral("GetAll"), {kInterface});
        pending.emplace(connection.asyncCall(message, kCallTimeoutMs));
        asked = what;
    }
    bool waiting() const { return pending && !pending->isFinished(); }
    // The call's answer, handed over once; nothing asked when none was out.
    Answer take()
    {
        // With no call out, the default message is of type InvalidMessage, which the handlers
        // would count as a failure; poll() goes by `asked` and calls neither.
        Answer answer{std::exchange(asked, Asked::Nothing), pending ? pending->reply() : QDBusMessage()};
        pending.reset();
        return answer;
    }
    // Sent without waiting for an answer.
    void release() const { connection.send(compassCall(kInterface, QStringLiteral("ReleaseCompass"))); }

    static inline std::atomic<int> connections{0};
    // Declared before `connection`, whose initialiser uses it: members are initialised in order of
    // declaration.
    const QString name;
    QDBusConnection connection;
    std::optional<QDBusPendingCall> pending;
    Asked asked = Asked::Nothing;
};

SensorProxyHeadingSource::SensorProxyHeadingSource(const Services& services, const std::string& busAddress)
    : services_(services), bus_(std::make_unique<Bus>(busAddress))
{
}

// The timer's callback captures `this`, so it must be cancelled while the object still exists.
SensorProxyHeadingSource::~SensorProxyHeadingSource() { stopUpdatingHeading(); }

void SensorProxyHeadingSource::setHeadingOrientation(int32_t orientation)
{
    offset_ = headingOrientationOffset(orientation);
}

void SensorProxyHeadingSource::startUpdatingHeading()
{
    if (timer_)
        return;
    failing_ = false;
    timer_ = services_.loop().scheduleRepeating(kInterval, [this] { poll(); });
}

void SensorProxyHeadingSource::stopUpdatingHeading()
{
    services_.loop().cancel(timer_);
    timer_ = 0;
    // A claim still out may yet be granted.
    if (claimed_ || bus_->asked == Bus::Asked::Claim)
        bus_->release();
    claimed_ = false;
    // Last, because it resets `asked`, which the release above depends on; the answer itself is
    // dropped.
    bus_->take();
}

void SensorProxyHeadingSource::poll()
{
    if (bus_->waiting())
        return;
    const auto [asked, answer] = bus_->take();
    if (asked == Bus::Asked::Compass)
        takeCompass(answer);
    else if (asked == Bus::Asked::Claim)
        takeClaim(answer);
    // takeCompass() may have just sent a claim, and asking here would replace it.
    if (!bus_->pending)
        bus_->ask(Bus::Asked::Compass);
}

void SensorProxyHeadingSource::takeCompass(const QDBusMessage& answer)
{
    // An error or a timeout. While claimed, the first one passes silently; if the next call fails
    // too, claimed_ is already false and the failure is reported.
    if (answer.type() != QDBusMessage::ReplyMessage) {
        if (claimed_)
            claimed_ = false;  // the proxy went: claim again once it is back
        else
            fail("iio-sensor-proxy has no compass");
        return;
    }
    const QVariantMap properties =
        answer.arguments().isEmpty() ? QVariantMap{} : qdbus_cast<QVariantMap>(answer.arguments().front());
    if (!properties.value(QStringLiteral("HasCompass")).toBool()) {
        if (claimed_)
            loseCompass();
        return fail("iio-sensor-proxy has no compass");
    }
    if (!claimed_)
        return bus_->ask(Bus::Asked::Claim);
    bool isNumber = false;
    const double heading = properties.value(QStringLiteral("CompassHeading")).toDouble(&isNumber);
    // Below 0 the proxy has no heading yet.
    if (!isNumber || !std::isfinite(heading) || heading < 0 || heading > 360)
        return;
    failing_ = false;
    HeadingEvent event;
    // The sum can pass a full turn: 350 with an offset of 90 gives 80, and a reported 360 with no
    // offset becomes 0.
    event.magneticHeading = std::fmod(heading + offset_, 360.0);
    event.trueHeading = event.magneticHeading;
    if (delegate_)
        delegate_->headingUpdated(event);
}

// A refusal leaves claimed_ false, so the next properties answer showing a compass leads to
// another claim; failing_ keeps the retries from repeating the error.
void SensorProxyHeadingSource::takeClaim(const QDBusMessage& answer)
{
    if (answer.type() != QDBusMessage::ReplyMessage)
        return fail("iio-sensor-proxy refused the compass");
    claimed_ = true;
}

void SensorProxyHeadingSource::loseCompass()
{
    // Cleared first, so a delegate that stops updates from headingLost() does not release a second
    // time.
    claimed_ = false;
    bus_->release();
    if (delegate_)
        delegate_->headingLost();
}

void SensorProxyHeadingSource::fail(const char* message)
{
    // Without a delegate failing_ stays false, so one set later still hears of the failure.
    if (failing_ || !delegate_)
        return;
    failing_ = true;
    delegate_->locationFailed(LocationError{kNoCompass, message});
}

}  // namespace platform
