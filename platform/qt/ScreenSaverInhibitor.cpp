/*
 * Asks the desktop's screen saver service over D-Bus to hold off, and keeps the cookie it answers
 * with, which the later UnInhibit call must hand back. The cookie is also the state: present means
 * inhibited, so a failed or refused request leaves nothing to undo and a later inhibit() asks
 * again. The destructor withdraws a request still held before it closes a private connection.
 */
#include "platform/qt/ScreenSaverInhibitor.h"

#include "platform/AppDirectories.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <atomic>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
constexpr int kTimeoutMs = 2000;

std::atomic<int> connections{0};

QDBusConnection bus(const std::string& connectionName)
{
    return connectionName.empty() ? QDBusConnection::sessionBus()
                                  : QDBusConnection(QString::fromStdString(connectionName));
}

}  // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(std::string busAddress)
{
    if (!busAddress.empty()) {
        // A number of its own for each object keeps one destructor from closing another's
        // connection.
        connectionName_ = "fieldcompass-screensaver-" + std::to_string(++connections);
        QDBusConnection::connectToBus(QString::fromStdString(busAddress), QString::fromStdString(connectionName_));
    }
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    uninhibit();
    if (!connectionName_.empty()) {
        QDBusConnection::disconnectFromBus(QString::fromStdString(connectionName_));
    }
}

void ScreenSaverInhibitor::inhibit(const std::string& reason)
{
    if (cookie_) {
        return;
    }
    auto connection = bus(connectionName_);
    if (!connection.isConnected()) {
        return;
    }
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QString::fromLatin1(kApplicationName) << QString::fromStdString(reason);
    const auto reply = connection.call(call, QDBus::Block, kTimeoutMs);
    // A timeout or D-Bus error comes back as a message of another type, and only a lone unsigned
    // 32-bit value counts as a cookie.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
        reply.arguments().front().typeId() == QMetaType::UInt) {
        cookie_ = reply.arguments().front().toUInt();
    }
}

void ScreenSaverInhibitor::uninhibit()
{
    if (!cookie_) {
        return;
    }
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << static_cast<uint>(*cookie_);
    bus(connectionName_).call(call, QDBus::Block, kTimeoutMs);
    cookie_.reset();
}

}  // namespace platform
