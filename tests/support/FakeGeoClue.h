#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

// A stand-in for GeoClue (org.freedesktop.GeoClue2) on a test's private
// bus, answering from a thread of its own: the manager's GetClient (a new
// client each call), the client's properties, Start and Stop, and the
// properties of each location it was given. It can refuse the start as an
// agent does, hold every call unanswered as a hung service would, and give
// up its name and take it again. Its methods may be called from any thread.
class FakeGeoClue {
public:
    static constexpr const char* kService = "org.freedesktop.GeoClue2";

    explicit FakeGeoClue(const QString& busAddress);
    ~FakeGeoClue();
    FakeGeoClue(const FakeGeoClue&) = delete;
    FakeGeoClue& operator=(const FakeGeoClue&) = delete;

    // Takes the service's name; false where the bus refuses it.
    bool serve();
    // Gives the name up, as a service that ends does.
    void withdraw();
    // Start answers org.freedesktop.DBus.Error.AccessDenied.
    void refuse();
    // Every call from now on is kept unanswered.
    void hold();
    int held() const;

    // A new Location object with these properties, announced by the latest
    // client's LocationUpdated.
    void locate(const QVariantMap& properties);
    // The next start announces a location before it is answered.
    void locateOnStart(const QVariantMap& properties);

    int calls(const QString& member) const;
    bool started() const;
    // Waits (a few seconds at most) until a client has been started.
    bool waitUntilStarted() const;
    // The latest client's property as last set; invalid where never set.
    QVariant clientProperty(const QString& name) const;

    // Properties as GeoClue's Location object has them; the timestamp as
    // GeoClue's (tt) of seconds and microseconds.
    static QVariantMap location(double latitude, double longitude, double accuracy, double altitude, double speed,
                                double heading, quint64 seconds, quint64 microseconds = 0);

private:
    class Service;

    QString connectionName_;
    QDBusConnection connection_;
    QThread thread_;
    std::unique_ptr<Service> service_;
};

}  // namespace testsupport
