#include "platform/sensorproxy/SensorProxyHeadingSource.h"

#include "platform/HeadingOrientation.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <chrono>
#include <cmath>

namespace platform {

namespace {

const QString kService = QStringLiteral("net.hadess.SensorProxy");
const QString kPath = QStringLiteral("/net/hadess/SensorProxy/Compass");
const QString kInterface = QStringLiteral("net.hadess.SensorProxy.Compass");
constexpr std::chrono::milliseconds kInterval{100};
constexpr int32_t kNoCompass = 30;

}  // namespace

struct SensorProxyHeadingSource::Bus {
    explicit Bus(const std::string& address)
        : connection(address.empty() ? QDBusConnection::systemBus()
                                     : QDBusConnection::connectToBus(QString::fromStdString(address),
                                                                     QStringLiteral("fieldcompass-sensorproxy")))
    {
    }

    QDBusMessage call(const QString& interface, const QString& member, const QVariantList& arguments = {}) const
    {
        auto message = QDBusMessage::createMethodCall(kService, kPath, interface, member);
        message.setArguments(arguments);
        return connection.call(message, QDBus::Block, kCallTimeoutMs);
    }

    // A property of the compass; invalid when the proxy does not answer.
    QVariant property(const char* name) const
    {
        const auto reply = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                {kInterface, QString::fromLatin1(name)});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().front().value<QDBusVariant>().variant();
    }

    QDBusConnection connection;
};

SensorProxyHeadingSource::SensorProxyHeadingSource(const Services& services, const std::string& busAddress)
    : services_(services), bus_(std::make_unique<Bus>(busAddress))
{
}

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
    if (claimed_)
        bus_->call(kInterface, QStringLiteral("ReleaseCompass"));
    claimed_ = false;
}

void SensorProxyHeadingSource::poll()
{
    if (!claimed_) {
        if (!bus_->property("HasCompass").toBool())
            return fail("iio-sensor-proxy has no compass");
        if (bus_->call(kInterface, QStringLiteral("ClaimCompass")).type() != QDBusMessage::ReplyMessage)
            return fail("iio-sensor-proxy refused the compass");
        claimed_ = true;
    }
    bool isNumber = false;
    const double heading = bus_->property("CompassHeading").toDouble(&isNumber);
    // Below 0 the proxy has no heading yet.
    if (!isNumber || !std::isfinite(heading) || heading < 0 || heading > 360) {
        if (!isNumber)
            claimed_ = false;  // the proxy went: claim again once it is back
        return;
    }
    failing_ = false;
    HeadingEvent event;
    event.magneticHeading = std::fmod(heading + offset_, 360.0);
    event.trueHeading = event.magneticHeading;
    if (delegate_)
        delegate_->headingUpdated(event);
}

void SensorProxyHeadingSource::fail(const char* message)
{
    if (failing_ || !delegate_)
        return;
    failing_ = true;
    delegate_->locationFailed(LocationError{kNoCompass, message});
}

}  // namespace platform
