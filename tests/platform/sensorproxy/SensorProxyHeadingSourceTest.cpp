/*
 * Headings are read from a fake compass service on a private bus, and the tests follow the calls
 * it gets and what reaches the delegate. Two kinds of time are involved: the manual loop's time
 * makes the source act, and real time lets D-Bus answers arrive from the proxy's thread.
 * tickUntil() moves both on until a condition holds. Tests script the fake through set(), hold()
 * and answerHeld(), which share a mutex with its message handler.
 */
#include "platform/ManualRunLoop.h"
#include "platform/compass/CombinedLocationSource.h"
#include "platform/compass/NamedHeadingsSource.h"
#include "platform/sensorproxy/SensorProxyHeadingSource.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ScriptedLocationSource.h"
#include "tests/support/ShippedData.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A stand-in for iio-sensor-proxy's compass, answering from a thread of its
// own: its properties, and the claims. Once held, it keeps every call
// unanswered, as a hung proxy would, until answerHeld() answers those held.
class FakeSensorProxy final : public QDBusVirtualObject {
public:
    explicit FakeSensorProxy(QDBusConnection connection) : connection_(std::move(connection)) {}

    void set(bool hasCompass, double heading)
    {
        std::lock_guard lock(mutex_);
        hasCompass_ = hasCompass;
        heading_ = heading;
    }
    void hold()
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    // The proxy goes on holding, so the next call is caught in its turn. The answers carry the
    // values set at this moment, not those from when the calls came in.
    void answerHeld()
    {
        std::lock_guard lock(mutex_);
        for (const auto& message : held_)
            answer(message);
        held_.clear();
    }
    int held() const
    {
        std::lock_guard lock(mutex_);
        return int(held_.size());
    }
    // Counts calls as they arrive, answered or not, and goes by the method name alone, whatever
    // the interface.
    int calls(const QString& member) const
    {
        std::lock_guard lock(mutex_);
        return int(std::count(members_.begin(), members_.end(), member));
    }

    QString introspect(const QString&) const override { return {}; }
    // Runs on the proxy's thread while the tests use the other methods from theirs, hence the
    // lock. Returning true tells Qt that the message is taken care of, even when its answer is
    // still being held, so Qt sends no error reply of its own.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        std::lock_guard lock(mutex_);
        members_.push_back(message.member());
        if (holding_)
            held_.push_back(message);
        else
            answer(message);
        return true;
    }

private:
    // The caller must hold mutex_: the properties are read here without locking, and locking again
    // would deadlock, as the mutex is not recursive.
    void answer(const QDBusMessage& message)
    {
        const QVariantMap properties{{QStringLiteral("HasCompass"), hasCompass_},
                                     {QStringLiteral("CompassHeading"), heading_}};
        if (message.member() == QLatin1String("GetAll")) {
            connection_.send(message.createReply(QVariant::fromValue(properties)));
        } else if (message.member() == QLatin1String("Get")) {
            // The arguments of Get are the interface and then the property, so the name is at
            // index 1. Its reply wraps the value in a D-Bus variant, whereas GetAll sends the map
            // itself.
            const QString name = message.arguments().value(1).toString();
            connection_.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(name)))));
        } else {
            // Any other method, such as claiming or releasing the compass, gets an empty reply,
            // which counts as success.
            connection_.send(message.createReply());
        }
    }

    QDBusConnection connection_;
    mutable std::mutex mutex_;
    bool hasCompass_ = true;
    double heading_ = -1;
    bool holding_ = false;
    std::vector<QDBusMessage> held_;
    std::vector<QString> members_;
};

struct Recorder : platform::LocationSourceDelegate {
    void headingUpdated(const platform::HeadingEvent& event) override { headings.push_back(event.magneticHeading); }
    void headingLost() override { ++losses; }
    void locationFailed(const platform::LocationError& error) override { errors.push_back(error.message); }
    std::vector<double> headings;
    int losses = 0;
    std::vector<std::string> errors;
};

class SensorProxyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app_ = testsupport::makeCoreApplication(); }
    static void TearDownTestSuite() { app_.reset(); }

    void SetUp() override
    {
        services.mainLoop = &loop;
        if (!bus_.start())
            GTEST_SKIP() << "no dbus-daemon";
        address_ = bus_.address().toStdString();
    }
    void TearDown() override
    {
        // The proxy goes before its connection, so that the calls still
        // queued for it are answered on an open one: answered on a closed
        // connection, their messages were never freed.
        if (proxy_) {
            // The thread has to be finished before the proxy is destroyed from this one, or a call
            // could still be running in it. Tests that never called startProxy() have nothing to
            // take down here.
            proxyThread_.quit();
            proxyThread_.wait();
            proxy_.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-sensorproxy"));
        }
        bus_.stop();
    }

    FakeSensorProxy& startProxy()
    {
        auto connection =
            QDBusConnection::connectToBus(QString::fromStdString(address_), QStringLiteral("fake-sensorproxy"));
        EXPECT_TRUE(connection.isConnected());
        proxy_ = std::make_unique<FakeSensorProxy>(connection);
        // The move comes before the registration, so that even the first call is handled on the
        // proxy's thread.
        proxy_->moveToThread(&proxyThread_);
        proxyThread_.start();
        EXPECT_TRUE(connection.registerVirtualObject(QStringLiteral("/net/hadess/SensorProxy/Compass"), proxy_.get()));
        // The name is taken last: whoever sees it on the bus finds the object already there.
        EXPECT_TRUE(connection.registerService(QStringLiteral("net.hadess.SensorProxy")));
        return *proxy_;
    }

    // Ticks the source's clock until `done`, giving the proxy's answers the
    // real time they need to arrive.
    bool tickUntil(const std::function<bool()>& done)
    {
        // Each round moves the source's clock by 100 ms and waits up to 50 ms of real time, so a
        // condition that never comes true fails after about ten real seconds and twenty simulated
        // ones.
        for (int tick = 0; tick < 200; ++tick) {
            loop.advance(100ms);
            if (loop.runUntil(done, 50ms))
                return true;
        }
        return false;
    }

    platform::ManualRunLoop loop;
    platform::Services services;
    std::string address_;
    Recorder recorder;

private:
    static inline std::unique_ptr<QCoreApplication> app_;
    testsupport::PrivateBus bus_;
    QThread proxyThread_;
    std::unique_ptr<FakeSensorProxy> proxy_;
};

}  // namespace

// A hung proxy holds neither the main loop nor a queue of calls: one call
// is out until it is answered, and the answer, however late, is taken.
TEST_F(SensorProxyTest, AHungProxyHoldsNothingUpAndItsLateAnswersAreTaken)
{
    auto& proxy = startProxy();
    proxy.set(true, 123.5);
    proxy.hold();
    platform::SensorProxyHeadingSource source(services, address_);
    source.setDelegate(&recorder);
    source.startUpdatingHeading();

    // The first call, GetAll, is now stuck in the proxy. The count of one further down shows that
    // later ticks do not send another while it is out.
    ASSERT_TRUE(tickUntil([&] { return proxy.held() == 1; }));
    loop.advance(1s);  // ten ticks with the call still out
    EXPECT_EQ(proxy.calls("GetAll"), 1);
    EXPECT_TRUE(recorder.errors.empty());

    proxy.answerHeld();
    ASSERT_TRUE(tickUntil([&] { return proxy.held() == 1; }));  // now the claim
    EXPECT_EQ(proxy.calls("ClaimCompass"), 1);
    proxy.answerHeld();
    // The proxy is still holding, so the call that follows the claim is caught as well and has to
    // be answered by hand before the heading can be expected.
    ASSERT_TRUE(tickUntil([&] { return proxy.held() == 1; }));
    proxy.answerHeld();
    ASSERT_TRUE(tickUntil([&] { return !recorder.headings.empty(); }));
    EXPECT_EQ(recorder.headings[0], 123.5);
    EXPECT_TRUE(recorder.errors.empty());
}

// The status line names no compass once the proxy's goes, and the sensor
// proxy again once it is back.
TEST_F(SensorProxyTest, ACompassThatGoesWhileClaimedStopsTheHeadingsAndIsSaid)
{
    auto& proxy = startProxy();
    proxy.set(true, 40);
    platform::CompassStatus status;
    // Both wrappers are given the same status object, which is declared before them and so
    // outlives them. Location comes from a scripted source, as only the headings matter here.
    platform::NamedHeadingsSource named(status, "sensor proxy",
                                        std::make_unique<platform::CombinedLocationSource>(
                                            services, testsupport::shippedMagneticModel(), status,
                                            std::make_unique<platform::ScriptedLocationSource>(),
                                            std::make_unique<platform::SensorProxyHeadingSource>(services, address_)));
    named.setDelegate(&recorder);
    named.startUpdatingHeading();
    ASSERT_TRUE(tickUntil([&] { return !recorder.headings.empty(); }));
    EXPECT_EQ(status.source, "sensor proxy");

    proxy.set(false, -1);
    ASSERT_TRUE(tickUntil([&] { return recorder.losses == 1; }));
    EXPECT_EQ(status.source, "");
    EXPECT_EQ(recorder.errors, std::vector<std::string>{"iio-sensor-proxy has no compass"});
    // This count is the baseline: no heading may be added while the compass is away, and a larger
    // count later shows that it is back.
    const size_t headings = recorder.headings.size();
    ASSERT_TRUE(tickUntil([&] { return proxy.calls("ReleaseCompass") == 1; }));
    loop.advance(1s);
    // The condition is never true, so this simply gives late answers 100 ms of real time to arrive
    // and do harm before the counts are compared.
    loop.runUntil([] { return false; }, 100ms);
    EXPECT_EQ(recorder.headings.size(), headings);
    EXPECT_EQ(recorder.losses, 1);
    EXPECT_EQ(recorder.errors.size(), 1u);

    proxy.set(true, 41);
    // Nobody starts the updates again: the source notices the compass by itself and claims it a
    // second time, which makes two claims in all.
    ASSERT_TRUE(tickUntil([&] { return recorder.headings.size() > headings; }));
    EXPECT_EQ(recorder.headings.back(), 41);
    EXPECT_EQ(proxy.calls("ClaimCompass"), 2);
    EXPECT_EQ(status.source, "sensor proxy");
}

TEST_F(SensorProxyTest, NoProxyIsOneErrorAndStoppingReleasesTheClaim)
{
    {
        platform::SensorProxyHeadingSource source(services, address_);
        source.setDelegate(&recorder);
        source.startUpdatingHeading();
        // With no service on the bus the error is the same as for a proxy without a compass.
        // Another second of ticks must not repeat it.
        ASSERT_TRUE(tickUntil([&] { return !recorder.errors.empty(); }));
        loop.advance(1s);
        loop.runUntil([] { return false; }, 100ms);
        EXPECT_EQ(recorder.errors, std::vector<std::string>{"iio-sensor-proxy has no compass"});
    }
    // The first source is already gone, so every call this proxy counts comes from the second one.
    auto& proxy = startProxy();
    proxy.set(true, 10);
    platform::SensorProxyHeadingSource source(services, address_);
    source.setDelegate(&recorder);
    source.startUpdatingHeading();
    ASSERT_TRUE(tickUntil([&] { return !recorder.headings.empty(); }));
    source.stopUpdatingHeading();
    // The release is an ordinary call that takes time to arrive, so the loop has to keep running
    // after the stop for the proxy to see it.
    ASSERT_TRUE(tickUntil([&] { return proxy.calls("ReleaseCompass") == 1; }));
}
