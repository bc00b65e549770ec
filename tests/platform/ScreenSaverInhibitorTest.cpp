/*
 * Runs the screen saver inhibitor against a private D-Bus daemon, on which a fake service answers
 * from a thread of its own. A test that wants the service starts it through the fixture, drives
 * the inhibitor from the test thread and then reads back the recorded calls, which a mutex guards
 * between the two threads. The bus must be up before the service connects to it, and the service's
 * thread has to end before the bus is stopped. Where no daemon can be started, the tests are
 * skipped.
 */
#include "platform/qt/AwakeWhileInFront.h"
#include "platform/qt/ScreenSaverInhibitor.h"
#include "tests/support/PrivateBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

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

    // A QDBusConnection is a shared handle, so replies sent through this copy leave on the very
    // connection the object is registered on.
    explicit FakeScreenSaver(QDBusConnection connection) : connection_(std::move(connection)) {}

    // Set this before the inhibitor makes its call: the service thread reads it for every message
    // it handles, outside the mutex.
    bool refuse = false;

    // Hands out a copy made under the lock, so a test can walk through it while the service thread
    // goes on recording.
    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        // Returning false tells Qt the message was not handled here, and keeps it out of the
        // record.
        if (message.interface() != QLatin1String("org.freedesktop.ScreenSaver")) {
            return false;
        }
        {
            // Recorded before the reply goes out: once a blocked caller has its answer, the call
            // is already in the list and the test need not wait for it.
            std::lock_guard lock(mutex_);
            calls_.push_back({message.member(), message.arguments()});
        }
        if (refuse) {
            connection_.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                      QStringLiteral("no")));
        } else if (message.member() == QLatin1String("Inhibit")) {
            // The suffix matters: the cookie travels as an unsigned 32-bit integer, and a plain 42
            // would be sent as a signed one.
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
    // Qt allows one application object at a time, so the suite shares a single one and gives it up
    // at the end.
    static void SetUpTestSuite() { app_ = testsupport::makeCoreApplication(); }
    static void TearDownTestSuite() { app_.reset(); }

    void SetUp() override
    {
        // Skipping leaves SetUp and bypasses the test body, but TearDown still runs.
        if (!bus_.start())
            GTEST_SKIP() << "no dbus-daemon";
        address_ = bus_.address();
    }

    void TearDown() override
    {
        // Null when the test started no service. The thread must have finished before the members
        // go, since destroying a running QThread aborts the program.
        if (service_) {
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-screensaver"));
            serviceThread_.quit();
            serviceThread_.wait();
        }
        bus_.stop();
    }

    // Connects under a name of its own, apart from the inhibitor's connection; TearDown
    // disconnects by that same name.
    FakeScreenSaver& startService()
    {
        auto connection = QDBusConnection::connectToBus(address_, QStringLiteral("fake-screensaver"));
        EXPECT_TRUE(connection.isConnected());
        // The inhibitor's calls block this thread, so the service answers from its own.
        service_ = std::make_unique<FakeScreenSaver>(connection);
        // Qt hands messages to an object in the thread it lives in, so the move comes before the
        // registration.
        service_->moveToThread(&serviceThread_);
        serviceThread_.start();
        EXPECT_TRUE(connection.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), service_.get()));
        // The well-known name is claimed last, so whoever finds it on the bus also finds the
        // object behind it.
        EXPECT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        return *service_;
    }

    static inline std::unique_ptr<QCoreApplication> app_;
    testsupport::PrivateBus bus_;
    QString address_;
    QThread serviceThread_;
    std::unique_ptr<FakeScreenSaver> service_;
};

}  // namespace

// The repeated inhibit sends nothing while the first is held, which leaves four calls: Inhibit,
// UnInhibit, Inhibit, and the UnInhibit sent on destruction.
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
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].method, "Inhibit");
    // The test passes just the reason; the application name in front of it comes from the
    // inhibitor.
    EXPECT_EQ(calls[0].arguments,
              (QVariantList{QStringLiteral("fieldcompass"), QStringLiteral("Showing the compass")}));
    EXPECT_EQ(calls[1].method, "UnInhibit");
    EXPECT_EQ(calls[1].arguments, QVariantList{42u});
    EXPECT_EQ(calls[2].method, "Inhibit");
    EXPECT_EQ(calls[3].method, "UnInhibit");
}

// The first three cases must run before startService: a bus where nobody owns the name, an address
// that cannot be reached, and the default session bus.
TEST_F(ScreenSaverInhibitorTest, NothingHappensWithoutServiceBusOrConsent)
{
    {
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
        // Stays set for the rest of the process. The service and the other inhibitors here are
        // given their bus address, so it does not affect them.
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

// In front the display is held awake; behind another window, minimised,
// locked or suspended it is let go, and each change is told once.
TEST_F(ScreenSaverInhibitorTest, HoldsTheDisplayWhileTheApplicationIsInFront)
{
    auto& service = startService();
    platform::ScreenSaverInhibitor inhibitor(address_.toStdString());
    // Declared after the inhibitor it is given, so it is destroyed first.
    platform::AwakeWhileInFront awake(inhibitor, "In front");
    const std::vector<std::pair<Qt::ApplicationState, bool>> steps = {
        {Qt::ApplicationInactive, false},  {Qt::ApplicationActive, true},  {Qt::ApplicationActive, true},
        {Qt::ApplicationInactive, false},  {Qt::ApplicationHidden, false}, {Qt::ApplicationActive, true},
        {Qt::ApplicationSuspended, false},
    };
    for (const auto& [state, held] : steps) {
        awake.applicationStateChanged(state);
        EXPECT_EQ(inhibitor.isInhibited(), held) << state;
    }
    std::vector<QString> methods;
    for (const auto& call : service.calls())
        methods.push_back(call.method);
    // Seven states make four calls: the second Active, the Inactive at the start and the Hidden
    // after Inactive change nothing, so they send nothing.
    EXPECT_EQ(methods, (std::vector<QString>{"Inhibit", "UnInhibit", "Inhibit", "UnInhibit"}));
    EXPECT_EQ(service.calls().front().arguments.at(1), QStringLiteral("In front"));
}
