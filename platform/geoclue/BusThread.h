#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QString>
#include <QThread>

#include <functional>
#include <string>

namespace platform {

// One D-Bus connection of its own, served by a Qt event loop on a thread of
// its own, so that its answers and signals arrive whatever runs the main
// loop (Qt's, the readout's or a test's manual one). Every handler runs on
// that thread, must not wait, and is never called once the BusThread is
// gone; the methods are called from one thread, the owner's. Needs the
// process's QCoreApplication, as Qt's D-Bus does.
class BusThread {
public:
    using Handler = std::function<void(const QDBusMessage&)>;
    using WatchId = int;

    // `address` names a bus; empty: the system bus.
    explicit BusThread(const std::string& address);
    // Waits for the thread to end; closes the connection.
    ~BusThread();
    BusThread(const BusThread&) = delete;
    BusThread& operator=(const BusThread&) = delete;

    bool isConnected() const { return connection_.isConnected(); }
    // Why the connection failed, where it did.
    QString error() const { return connection_.lastError().message(); }

    // Sends `message` without waiting: `answered` gets its reply, or its
    // error (D-Bus's own NoReply after `timeoutMs`).
    void call(const QDBusMessage& message, int timeoutMs, Handler answered);
    // `heard` gets every signal `member` of `interface` sent from `path` by
    // the owner of `service`, until unwatched.
    WatchId watchSignal(const QString& service, const QString& path, const QString& interface, const QString& member,
                        Handler heard);
    void unwatchSignal(WatchId id);
    // `changed` is told each new owner of `service`: empty when it has none.
    void watchOwner(const QString& service, std::function<void(const QString& owner)> changed);

private:
    // Runs `task` on the thread, in the order given.
    void onThread(std::function<void()> task);

    const QString name_;
    QDBusConnection connection_;
    QThread thread_;
    // Lives on the thread; holds what the handlers need there.
    QObject* context_;
    WatchId lastWatch_ = 0;
};

}  // namespace platform
