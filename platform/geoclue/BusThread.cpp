/*
 * Runs D-Bus calls and subscriptions on a thread with its own event loop. Public methods pack
 * their arguments into tasks that onThread() queues to context_, which lives on that thread. The
 * tasks make watchers and relays as children of context_, so deleting it at the end removes
 * whatever is left.
 */
#include "platform/geoclue/BusThread.h"

#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QMetaObject>

#include <atomic>

namespace platform {

namespace {

// Qt keeps connections by name for the whole process, so each BusThread needs its own name to get
// its own connection.
std::atomic<int> connections{0};

// Qt's D-Bus hands signals to a slot by name only: one that hears them all.
class SignalRelay final : public QObject {
    Q_OBJECT
public:
    SignalRelay(BusThread::Handler heard, QObject* parent) : QObject(parent), heard_(std::move(heard)) {}

public Q_SLOTS:
    void relay(const QDBusMessage& message) { heard_(message); }

private:
    BusThread::Handler heard_;
};

QDBusConnection connectionTo(const std::string& address, const QString& name)
{
    if (address.empty())
        return QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
    return QDBusConnection::connectToBus(QString::fromStdString(address), name);
}

}  // namespace

BusThread::BusThread(const std::string& address)
    : name_(QStringLiteral("fieldcompass-bus-%1").arg(++connections)),
      connection_(connectionTo(address, name_)),
      context_(new QObject)
{
    // Only an object without a parent can change threads, so context_ is deleted by hand in the
    // destructor.
    context_->moveToThread(&thread_);
    thread_.start();
}

BusThread::~BusThread()
{
    thread_.quit();
    // Blocks until a handler already running returns, so a handler waiting for the owner's thread
    // would hang both.
    thread_.wait();
    // Safe from here: its thread has ended, so nothing it holds runs.
    delete context_;
    QDBusConnection::disconnectFromBus(name_);
}

void BusThread::onThread(std::function<void()> task)
{
    QMetaObject::invokeMethod(context_, std::move(task), Qt::QueuedConnection);
}

void BusThread::call(const QDBusMessage& message, int timeoutMs, Handler answered)
{
    onThread([this, message, timeoutMs, answered = std::move(answered)] {
        auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(message, timeoutMs), context_);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context_, [watcher, answered] {
            answered(watcher->reply());
            // The watcher is still emitting its signal here, so it cannot be deleted outright.
            watcher->deleteLater();
        });
    });
}

BusThread::WatchId BusThread::watchSignal(const QString& service, const QString& path, const QString& interface,
                                          const QString& member, Handler heard)
{
    // The id is returned before the relay exists. Queued tasks keep their order, so an unwatch
    // sent straight afterwards still finds the relay by its object name.
    const WatchId id = ++lastWatch_;
    onThread([=, this] {
        auto* relay = new SignalRelay(heard, context_);
        relay->setObjectName(QString::number(id));
        connection_.connect(service, path, interface, member, relay, SLOT(relay(QDBusMessage)));
    });
    return id;
}

void BusThread::unwatchSignal(WatchId id)
{
    // An id that is unknown or already unwatched finds no child, and deleting null does nothing.
    onThread([this, id] {
        // Qt's D-Bus lets go of a receiver as it is destroyed.
        delete context_->findChild<SignalRelay*>(QString::number(id), Qt::FindDirectChildrenOnly);
    });
}

void BusThread::watchOwner(const QString& service, std::function<void(const QString& owner)> changed)
{
    onThread([this, service, changed = std::move(changed)] {
        auto* watcher =
            new QDBusServiceWatcher(service, connection_, QDBusServiceWatcher::WatchForOwnerChange, context_);
        QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, context_,
                         [changed](const QString&, const QString&, const QString& owner) { changed(owner); });
    });
}

}  // namespace platform

#include "BusThread.moc"
