#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <memory>

namespace testsupport {

// Qt's D-Bus module needs an application object: one for a test suite.
inline std::unique_ptr<QCoreApplication> makeCoreApplication()
{
    static int argc = 1;
    static char name[] = "fieldcompass_tests";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

// A D-Bus daemon of the test's own, on a private address, so that no test
// sees or disturbs the session's bus. Killed by stop() or when it goes.
class PrivateBus {
public:
    PrivateBus() = default;
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    ~PrivateBus() { stop(); }

    // False where no dbus-daemon starts: the test skips.
    bool start()
    {
        daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead())
            return false;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        return true;
    }

    void stop()
    {
        daemon_.kill();
        daemon_.waitForFinished();
    }

    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

}  // namespace testsupport
