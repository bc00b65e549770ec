/*
 * Runs ScreenSaverInhibitor against a fake desktop service on a private D-Bus daemon and checks
 * which calls reach it. The fixture starts a daemon for each test and keeps its address;
 * startService() then puts the fake on that bus, on a thread of its own. The inhibitor blocks the
 * test thread until the reply comes, so once inhibit() or uninhibit() returns, calls() already
 * holds what was sent.
 */
#include "platform/qt/ScreenSaverInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// A stand-in for the desktop's screen saver service: records the calls and
// answers Inhibit with the cookie 42 (or an error when told to refuse).
class FakeScreenSaver final : public QDBusVirtualObject {
public:
    struct Call {
        QString method;
        QVariantList arguments;
    };

    explicit FakeScreenSaver(QDBusConnection connection) : connection_(std::move(connection)) {}

    // Read on the service thread without the mutex, so it has to be set before the inhibitor makes
    // its first call.
    bool refuse = false;

    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    QString introspect(const QString&) const override { return {}; }

    // Runs on the service thread. Returning false tells Qt that the message was not handled here;
    // a call is recorded before its reply goes out, refused ones too.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.ScreenSaver")) {
            return false;
        }
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({message.member(), message.arguments()});
        }
        if (refuse) {
            connection_.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                      QStringLiteral("no")));
        } else if (message.member() == QLatin1String("Inhibit")) {
            // The unsigned literal matters: it makes the cookie a D-Bus uint32, while a plain 42
            // would go out as int32.
            connection_.send(message.createReply(QVariant::fromValue(42u)));
        } else {
            connection_.send(message.createReply());
        }
        return true;
    }

private:
    QDBusConnection connection_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

class ScreenSaverInhibitorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to argc and argv, so they are static to outlive this
        // function.
        static int argc = 1;
        static char name[] = "screensaver_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QCoreApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete app_;
        app_ = nullptr;
    }

    void SetUp() override
    {
        // With --nofork the daemon stays this process's child, so kill() in TearDown() ends it;
        // --print-address makes it write the address that is read below.
        daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead()) {
            GTEST_SKIP() << "no dbus-daemon";
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }

    // Runs after a skipped SetUp() too; service_ is then still null and there is no thread to
    // stop.
    void TearDown() override
    {
        if (service_) {
            // Qt keeps connections by name for the whole process, so the name is freed here;
            // otherwise the next test would get this one, tied to a dead bus.
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-screensaver"));
            serviceThread_.quit();
            serviceThread_.wait();
        }
        daemon_.kill();
        daemon_.waitForFinished();
    }

    FakeScreenSaver& startService()
    {
        auto connection = QDBusConnection::connectToBus(address_, QStringLiteral("fake-screensaver"));
        EXPECT_TRUE(connection.isConnected());
        // The inhibitor's calls block this thread, so the service answers from its own.
        service_ = std::make_unique<FakeScreenSaver>(connection);
        service_->moveToThread(&serviceThread_);
        serviceThread_.start();
        // The object goes up before the name, so a caller who finds the name also finds the
        // object.
        EXPECT_TRUE(connection.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), service_.get()));
        EXPECT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        return *service_;
    }

    static inline QCoreApplication* app_ = nullptr;
    QProcess daemon_;
    QString address_;
    QThread serviceThread_;
    std::unique_ptr<FakeScreenSaver> service_;
};

}  // namespace

TEST_F(ScreenSaverInhibitorTest, InhibitsOnceAndReleasesItsCookie)
{
    auto& service = startService();
    {
        platform::ScreenSaverInhibitor inhibitor(address_.toStdString());
        inhibitor.inhibit("Showing the compass");
        inhibitor.inhibit("Showing the compass");
        EXPECT_TRUE(inhibitor.isInhibited());
        inhibitor.uninhibit();
        EXPECT_FALSE(inhibitor.isInhibited());
        inhibitor.inhibit("Again");
    }  // going away releases the second one

    const auto calls = service.calls();
    // The repeated inhibit() sends nothing while the first is held, so two inhibit periods make
    // two pairs of calls.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].method, "Inhibit");
    EXPECT_EQ(calls[0].arguments, (QVariantList{QStringLiteral("fieldcompass"), QStringLiteral("Showing the compass")}));
    EXPECT_EQ(calls[1].method, "UnInhibit");
    EXPECT_EQ(calls[1].arguments, QVariantList{42u});
    EXPECT_EQ(calls[2].method, "Inhibit");
    EXPECT_EQ(calls[3].method, "UnInhibit");
}

TEST_F(ScreenSaverInhibitorTest, NothingHappensWithoutServiceBusOrConsent)
{
    {
        // The bus is up but nobody owns the screen saver name yet, as startService() is called
        // further down.
        platform::ScreenSaverInhibitor noService(address_.toStdString());
        noService.inhibit("x");
        EXPECT_FALSE(noService.isInhibited());
    }
    {
        platform::ScreenSaverInhibitor noBus("unix:path=/nonexistent/bus");
        noBus.inhibit("x");
        EXPECT_FALSE(noBus.isInhibited());
    }
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session");
        platform::ScreenSaverInhibitor noSession;
        noSession.inhibit("x");
        EXPECT_FALSE(noSession.isInhibited());
    }
    auto& service = startService();
    service.refuse = true;
    platform::ScreenSaverInhibitor refused(address_.toStdString());
    refused.inhibit("x");
    EXPECT_FALSE(refused.isInhibited());
    refused.uninhibit();
    EXPECT_EQ(service.calls().size(), 1u);  // no release of what was never granted
}
