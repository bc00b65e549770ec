/*
 * Plays the GeoClue location service on a D-Bus bus, so that a client can be tested without the
 * real one. Service receives the calls on a thread of its own and answers them, which lets a test
 * block its own thread while waiting. A client's path through it is GetClient, Set for its
 * properties, Start, then a LocationUpdated signal whose path it reads with GetAll. The
 * FakeGeoClue methods run on the test's thread and steer or inspect Service under its mutex.
 * Nothing can be found under the service's name until serve() is called.
 */
#include "tests/support/FakeGeoClue.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <utility>

namespace testsupport {

namespace {

const QString kRoot = QStringLiteral("/org/freedesktop/GeoClue2");
const QString kClientPrefix = QStringLiteral("/org/freedesktop/GeoClue2/Client/");
const QString kLocationPrefix = QStringLiteral("/org/freedesktop/GeoClue2/Location/");

// Counts the fakes made in this process to give each connection its own name. Qt finds connections
// by name, so two fakes sharing one would share a connection as well.
std::atomic<int> fakes{0};

}  // namespace

// Answers for a whole tree of paths as one virtual object, so clients and locations need no
// objects of their own. Its public state is shared between two threads and is to be touched only
// with the mutex held.
class FakeGeoClue::Service final : public QDBusVirtualObject {
public:
    explicit Service(QDBusConnection connection) : connection_(std::move(connection)) {}

    QString introspect(const QString&) const override { return {}; }
    // Holds the mutex for the whole call, so answer() and what it calls must not lock it again.
    // The member is noted first, so held calls are counted too. Returning true tells Qt the call
    // is dealt with; otherwise Qt would send an error reply, also for a call held back on purpose.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        std::lock_guard lock(mutex);
        members.push_back(message.member());
        if (holding)
            held.push_back(message);
        else
            answer(message);
        return true;
    }

    // Stores the location and builds its signal, leaving the sending to the caller, who must hold
    // the mutex. Paths count from 1: the first signal goes from "/" to Location/1, the second from
    // Location/1 to Location/2. The signal comes from the current client's path, so GetClient has
    // to come first.
    QDBusMessage locationUpdated(const QVariantMap& properties)
    {
        // Worked out before the new location is added, while the size is still the previous one's
        // number.
        const QString before =
            locations.empty() ? QStringLiteral("/") : kLocationPrefix + QString::number(locations.size());
        locations.push_back(properties);
        auto signal = QDBusMessage::createSignal(client, QStringLiteral("org.freedesktop.GeoClue2.Client"),
                                                 QStringLiteral("LocationUpdated"));
        signal << QVariant::fromValue(QDBusObjectPath(before))
               << QVariant::fromValue(QDBusObjectPath(kLocationPrefix + QString::number(locations.size())));
        return signal;
    }

    mutable std::mutex mutex;
    mutable std::condition_variable startedChanged;
    bool refusing = false;
    bool holding = false;
    // Announced by the next accepted Start and emptied by it, so it is sent once.
    QVariantMap locationOnStart;
    bool started = false;
    int clients = 0;
    // The path handed out by the latest GetClient. Calls to an earlier client's path are answered
    // with an error.
    QString client;
    // What the current client has set. A new GetClient empties it.
    std::map<QString, QVariant> properties;
    std::vector<QVariantMap> locations;
    std::vector<QDBusMessage> held;
    std::vector<QString> members;

private:
    // Runs with the mutex held. GetClient and a location's GetAll come first because they are not
    // addressed to the client's path, and the check for that path would reject them.
    void answer(const QDBusMessage& message)
    {
        const QString member = message.member();
        const QString path = message.path();
        if (member == QLatin1String("GetClient")) {
            client = kClientPrefix + QString::number(++clients);
            properties.clear();
            return reply(message, {QVariant::fromValue(QDBusObjectPath(client))});
        }
        if (path.startsWith(kLocationPrefix) && member == QLatin1String("GetAll")) {
            // Text that is no number converts to 0 and is rejected together with a real 0.
            // Location/2 is found at index 1.
            const size_t index = path.mid(kLocationPrefix.size()).toULong();
            if (index < 1 || index > locations.size())
                return error(message, "org.freedesktop.DBus.Error.UnknownObject", "no such location");
            return reply(message, {QVariant::fromValue(locations[index - 1])});
        }
        if (path != client)
            return error(message, "org.freedesktop.DBus.Error.UnknownObject", "no such object");
        if (member == QLatin1String("Set")) {
            // The arguments of Set are interface, property name and value. The value arrives
            // wrapped in a D-Bus variant and is unwrapped here, so clientProperty() returns the
            // plain one.
            properties[message.arguments().value(1).toString()] =
                message.arguments().value(2).value<QDBusVariant>().variant();
            return reply(message, {});
        }
        if (member == QLatin1String("Start") && refusing)
            return error(message, "org.freedesktop.DBus.Error.AccessDenied",
                         "Agent rejected 'fieldcompass' for user '1000'.");
        // As GeoClue does, a location it has is announced before the start's answer.
        if (member == QLatin1String("Start") && !locationOnStart.isEmpty())
            connection_.send(locationUpdated(std::exchange(locationOnStart, {})));
        reply(message, {});
        // Start turns it on, Stop turns it off, and other calls to the client leave it as it was.
        // A refused Start has returned earlier and changes nothing. The reply is sent before this,
        // so whoever waits for the start finds it already answered.
        started = member == QLatin1String("Start") || (started && member != QLatin1String("Stop"));
        startedChanged.notify_all();
    }
    void reply(const QDBusMessage& message, const QVariantList& arguments)
    {
        connection_.send(message.createReply(arguments));
    }
    void error(const QDBusMessage& message, const char* name, const char* text)
    {
        connection_.send(message.createErrorReply(QString::fromLatin1(name), QString::fromLatin1(text)));
    }

    QDBusConnection connection_;
};

FakeGeoClue::FakeGeoClue(const QString& busAddress)
    : connectionName_(QStringLiteral("fake-geoclue-%1").arg(++fakes)),
      connection_(QDBusConnection::connectToBus(busAddress, connectionName_)),
      service_(std::make_unique<Service>(connection_))
{
    // SubPath sends calls for paths below the root to the service too, which is how client and
    // location paths reach it.
    connection_.registerVirtualObject(kRoot, service_.get(), QDBusConnection::SubPath);
    // Moved before the thread starts, so that calls are handled there and not on the thread that
    // made the fake.
    service_->moveToThread(&thread_);
    thread_.start();
}

// The service goes before its connection, so that the calls still queued
// for it are answered on an open one.
FakeGeoClue::~FakeGeoClue()
{
    // The thread has to be finished before the service is deleted, or a call could still be
    // running in it.
    thread_.quit();
    thread_.wait();
    service_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
}

// Takes the service's name on the bus and returns false if that fails.
bool FakeGeoClue::serve() { return connection_.registerService(QString::fromLatin1(kService)); }

// Gives up the name only. The object and its state stay, so serve() can bring the same service
// back.
void FakeGeoClue::withdraw() { connection_.unregisterService(QString::fromLatin1(kService)); }

// Affects Start calls answered from now on; GetClient and Set still succeed.
void FakeGeoClue::refuse()
{
    std::lock_guard lock(service_->mutex);
    service_->refusing = true;
}

// From now on calls are noted and kept without an answer, so the caller is left waiting.
void FakeGeoClue::hold()
{
    std::lock_guard lock(service_->mutex);
    service_->holding = true;
}

int FakeGeoClue::held() const
{
    std::lock_guard lock(service_->mutex);
    return int(service_->held.size());
}

// Sends the signal whether or not the client has started, so a test that needs a running client
// waits for the start first.
void FakeGeoClue::locate(const QVariantMap& properties)
{
    std::lock_guard lock(service_->mutex);
    connection_.send(service_->locationUpdated(properties));
}

void FakeGeoClue::locateOnStart(const QVariantMap& properties)
{
    std::lock_guard lock(service_->mutex);
    service_->locationOnStart = properties;
}

int FakeGeoClue::calls(const QString& member) const
{
    std::lock_guard lock(service_->mutex);
    return int(std::count(service_->members.begin(), service_->members.end(), member));
}

bool FakeGeoClue::started() const
{
    std::lock_guard lock(service_->mutex);
    return service_->started;
}

// Returns at once if the client is already started, and false if five seconds pass without a
// start. The mutex is released while waiting, so the service can go on answering.
bool FakeGeoClue::waitUntilStarted() const
{
    std::unique_lock lock(service_->mutex);
    return service_->startedChanged.wait_for(lock, std::chrono::seconds(5), [this] { return service_->started; });
}

// An invalid QVariant means the current client has not set that property.
QVariant FakeGeoClue::clientProperty(const QString& name) const
{
    std::lock_guard lock(service_->mutex);
    const auto found = service_->properties.find(name);
    return found == service_->properties.end() ? QVariant() : found->second;
}

QVariantMap FakeGeoClue::location(double latitude, double longitude, double accuracy, double altitude, double speed,
                                  double heading, quint64 seconds, quint64 microseconds)
{
    // The timestamp is a D-Bus structure of two 64-bit numbers, which has no plain QVariant form,
    // so it is written into a QDBusArgument and wrapped.
    QDBusArgument timestamp;
    timestamp.beginStructure();
    timestamp << seconds << microseconds;
    timestamp.endStructure();
    return {{QStringLiteral("Latitude"), latitude},
            {QStringLiteral("Longitude"), longitude},
            {QStringLiteral("Accuracy"), accuracy},
            {QStringLiteral("Altitude"), altitude},
            {QStringLiteral("Speed"), speed},
            {QStringLiteral("Heading"), heading},
            {QStringLiteral("Timestamp"), QVariant::fromValue(timestamp)}};
}

}  // namespace testsupport
