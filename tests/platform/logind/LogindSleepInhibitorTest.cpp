/*
 * Takes and releases sleep holds through LogindSleepInhibitor and asks a mock logind, over a
 * separate connection, which holds it lists. The fixture brings up a private bus for each test,
 * but the mock runs only where a test calls startLogind(), so its absence can be tested too. A
 * release reaches the mock with some delay, so tests poll with holdsBecome() after it.
 */
#include "platform/logind/LogindSleepInhibitor.h"
#include "tests/support/PrivateBus.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// python-dbusmock's logind on a private bus, as the system bus: it hands
// out the read end of a pipe for each Inhibit and lists a hold until its
// descriptor is closed.
class LogindSleepInhibitorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app_ = testsupport::makeCoreApplication(); }
    static void TearDownTestSuite() { app_.reset(); }

    void SetUp() override
    {
        // A skip here passes over the test body, but TearDown() still runs, so that has to cope
        // with no connection and a process that was never started.
        if (!bus_.start())
            GTEST_SKIP() << "no dbus-daemon";
        connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus_.address(), kTester));
        ASSERT_TRUE(connection_->isConnected());
    }
    void TearDown() override
    {
        // Qt keeps a named connection open while a QDBusConnection object still refers to it, so
        // this one goes before the disconnect.
        connection_.reset();
        QDBusConnection::disconnectFromBus(kTester);
        logind_.kill();
        logind_.waitForFinished();
    }

    // False where python-dbusmock is not installed.
    bool startLogind()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The mock finds its system bus through this variable, which keeps it off the machine's
        // real one.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus_.address());
        logind_.setProcessEnvironment(environment);
        logind_.start(QStringLiteral("/usr/bin/python3"), {"-m", "dbusmock", "--template", "logind"});
        if (!logind_.waitForStarted())
            return false;
        const QString name = QStringLiteral("org.freedesktop.login1");
        // The watcher is set up before anyone asks whether the name is there, so a registration in
        // between is not missed.
        QDBusServiceWatcher watcher(name, *connection_, QDBusServiceWatcher::WatchForRegistration);
        QEventLoop wait;
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &wait, &QEventLoop::quit);
        // If Python exits at once, for example because the module is not installed, the wait ends
        // without using up the ten seconds.
        QObject::connect(&logind_, &QProcess::finished, &wait, &QEventLoop::quit);
        QTimer::singleShot(std::chrono::seconds(10), &wait, &QEventLoop::quit);
        // A name already registered sends no further signal, so waiting for it would run into the
        // timeout. The name is looked up again afterwards, because the loop also ends when the
        // process exits or time runs out.
        if (!connection_->interface()->isServiceRegistered(name))
            wait.exec();
        return connection_->interface()->isServiceRegistered(name);
    }

    // The holds logind lists: what, who, why and mode of each.
    std::vector<std::vector<QString>> holds()
    {
        const QDBusMessage reply = connection_->call(QDBusMessage::createMethodCall(
            "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "ListInhibitors"));
        std::vector<std::vector<QString>> listed;
        // An error reply gives an empty list, the same result as no holds at all.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return listed;
        const auto array = reply.arguments().front().value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            QString what, who, why, mode;
            uint user = 0, process = 0;
            array.beginStructure();
            // The fields must be read in the order and with the types in which they were sent. The
            // user and process ids are read to get past them and then dropped.
            array >> what >> who >> why >> mode >> user >> process;
            array.endStructure();
            listed.push_back({what, who, why, mode});
        }
        array.endArray();
        return listed;
    }

    // logind drops a hold when it sees its descriptor closed, a moment
    // later; each asking waits for its answer, which paces the asking.
    bool holdsBecome(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The body is empty because holds() blocks for each reply. After ten seconds the loop
        // gives up, and the final query decides the result.
        while (holds().size() != count && std::chrono::steady_clock::now() < deadline) {}
        return holds().size() == count;
    }

    static inline const QString kTester = QStringLiteral("logind-tester");
    static inline std::unique_ptr<QCoreApplication> app_;
    testsupport::PrivateBus bus_;
    std::unique_ptr<QDBusConnection> connection_;
    QProcess logind_;
};

}  // namespace

TEST_F(LogindSleepInhibitorTest, HoldsSleepOffUntilReleased)
{
    if (!startLogind())
        GTEST_SKIP() << "python-dbusmock did not start logind";
    {
        platform::LogindSleepInhibitor inhibitor(bus_.address().toStdString());
        inhibitor.hold("Recording a track");
        // A second hold while one is held must not add another: the list below has exactly one
        // entry.
        inhibitor.hold("Recording a track");
        EXPECT_TRUE(inhibitor.isHeld());
        EXPECT_EQ(holds(),
                  (std::vector<std::vector<QString>>{{"sleep", "fieldcompass", "Recording a track", "block"}}));
        inhibitor.release();
        EXPECT_FALSE(inhibitor.isHeld());
        EXPECT_TRUE(holdsBecome(0));
        inhibitor.hold("Again");
        EXPECT_TRUE(holdsBecome(1));
    }  // going away releases it
    EXPECT_TRUE(holdsBecome(0));
}

TEST_F(LogindSleepInhibitorTest, NothingIsHeldWithoutLogindOrABus)
{
    // The bus is running, but startLogind() was not called, so nobody owns logind's name.
    platform::LogindSleepInhibitor noLogind(bus_.address().toStdString());
    noLogind.hold("x");
    EXPECT_FALSE(noLogind.isHeld());
    platform::LogindSleepInhibitor noBus("unix:path=/nonexistent/bus");
    noBus.hold("x");
    EXPECT_FALSE(noBus.isHeld());
    // Releasing when nothing was ever held has to be harmless.
    noBus.release();
}
