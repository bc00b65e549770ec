/*
 * Turns one blocking D-Bus call to logind into a descriptor kept in fd_, which is the whole state
 * of the hold: hold() obtains it, release() closes it and isHeld() only looks at it. hold() finds
 * its connection by name. An empty name stands for the system bus, which Qt shares within the
 * process and which is therefore left connected at the end.
 */
#include "platform/logind/LogindSleepInhibitor.h"

#include "platform/AppDirectories.h"
#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>

#include <atomic>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int kTimeoutMs = 2000;

// Qt keys connections by name across the process, so each object with its own bus address takes a
// new number; the first becomes fieldcompass-logind-1.
std::atomic<int> connections{0};

QDBusConnection bus(const std::string& connectionName)
{
    return connectionName.empty() ? QDBusConnection::systemBus()
                                  : QDBusConnection(QString::fromStdString(connectionName));
}

}  // namespace

LogindSleepInhibitor::LogindSleepInhibitor(std::string busAddress)
{
    if (!busAddress.empty()) {
        connectionName_ = "fieldcompass-logind-" + std::to_string(++connections);
        QDBusConnection::connectToBus(QString::fromStdString(busAddress), QString::fromStdString(connectionName_));
    }
}

LogindSleepInhibitor::~LogindSleepInhibitor()
{
    release();
    if (!connectionName_.empty())
        QDBusConnection::disconnectFromBus(QString::fromStdString(connectionName_));
}

void LogindSleepInhibitor::hold(const std::string& why)
{
    // A second hold() keeps the first descriptor and its reason; the new text is not sent.
    if (isHeld())
        return;
    QDBusConnection connection = bus(connectionName_);
    if (!connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QString::fromLatin1(kApplicationName) << QString::fromStdString(why)
         << QStringLiteral("block");
    const QDBusMessage reply = connection.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        log("logind: no sleep inhibitor: " + reply.errorMessage().toStdString());
        return;
    }
    // An argument of another type converts to an invalid descriptor, and then nothing is held.
    const auto descriptor = reply.arguments().front().value<QDBusUnixFileDescriptor>();
    // The reply's descriptor goes with the reply: the hold keeps a copy.
    if (descriptor.isValid())
        fd_.reset(::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0));
}

}  // namespace platform
