#include "core/HKCoreBase.h"
#include "platform/ReverseGeocoder.h"
#include "platform/SharedServices.h"
#include "platform/demo/DemoAccelerometer.h"
#include "platform/geoclue/GeoClueLocationSource.h"
#include "tests/support/FakeGeoClue.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHubParts.h"
#include "tests/support/TestServices.h"
#include "ui/main/ViewController.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <time.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

class SilentGeocoder : public platform::ReverseGeocoder {
public:
    void reverseGeocodeLocation(double, double, Completion) override {}
    bool isGeocoding() const override { return false; }
};

// Registered after the screen, so it hears of a fix once the screen has
// (the fixes the provider keeps back included).
struct FixCounter : LocationListener {
    void updateAccuracyInfoReceived(double) override { ++fixes; }
    int fixes = 0;
};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The main screen shown offscreen on a 360x720 point screen at 3 pixels per
// point, its position from GeoClue's client on a private bus where a fake
// GeoClue serves; past the warm-up of the fixes.
struct GeoClueScreen {
    bool start()
    {
        if (!bus.start())
            return false;
        geoclue.emplace(bus.address());
        if (!geoclue->serve())
            return false;
        platform::Services& services = fakes.services;
        services.screen = {360, 720, 3};
        services.localeId = "en_US";
        services.timeZoneId = "Europe/Zurich";
        services.folders.config = folder.path() / "config";
        services.folders.data = folder.path() / "data";
        services.folders.documents = folder.path() / "data" / "fieldcompass";
        services.folders.cache = folder.path() / "cache";
        services.reverseGeocoders = [] { return std::make_unique<SilentGeocoder>(); };
        services.accelerometers = [this] { return std::make_unique<platform::DemoAccelerometer>(fakes.loop); };
        client = std::make_shared<platform::GeoClueClient>(services, "fieldcompass", bus.address().toStdString());
        services.locationSources = [this] { return std::make_unique<platform::GeoClueLocationSource>(client); };
        shared.emplace(services);
        vc = std::make_unique<ViewController>(services);
        vc->view()->show();
        hub = std::make_shared<HKCoreBase>(testsupport::testHubParts(services));
        vc->setCoreBase(hub);
        vc->registerForServices();
        hub->locationProvider()->registerForLocationUpdate(&counter);
        vc->startServices();
        if (!fakes.loop.runUntil([this] { return geoclue->started(); }))
            return false;
        for (int i = 0; i < 5; ++i)
            if (!locate())
                return false;
        return counter.fixes > 0;
    }

    // One fix from GeoClue until the screen has it: the main thread's time
    // in the tasks that ran meanwhile, or none if it never came.
    std::optional<double> locate()
    {
        ++second;
        geoclue->locate(testsupport::FakeGeoClue::location(46.5 + second * 1e-6, 7.25, 8, 1840, 1.4, 90, second));
        const int awaited = counter.fixes + 1;
        double busy = 0;
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             counter.fixes < awaited;) {
            const double before = threadCpuSeconds();
            if (fakes.loop.runPending() > 0)
                busy += threadCpuSeconds() - before;
            else if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            else
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        QApplication::processEvents();
        return busy;
    }

    ~GeoClueScreen()
    {
        hub.reset();
        vc.reset();
        client.reset();
        geoclue.reset();
    }

    testsupport::PrivateBus bus;
    std::optional<testsupport::FakeGeoClue> geoclue;
    testsupport::TestServices fakes;
    testsupport::TemporaryDirectory folder{"fieldcompass-bench"};
    std::shared_ptr<platform::GeoClueClient> client;
    std::optional<platform::SharedServicesScope> shared;
    std::unique_ptr<ViewController> vc;
    std::shared_ptr<HKCoreBase> hub;
    FixCounter counter;
    quint64 second = 0;
};

}  // namespace

// A GeoClue fix to the main screen's read-out texts, on the main thread:
// LocationUpdated handled (the properties asked for), then the properties'
// answer read into a fix, the provider's listeners and the read-outs
// updated. The bus and GeoClue's thread are not the main thread's time,
// and each fix waits for the bus in real time: the iterations are counted.
static void BM_GeoClueFixToReadout(benchmark::State& state)
{
    GeoClueScreen screen;
    if (!screen.start()) {
        state.SkipWithError("no private bus or no fake GeoClue");
        return;
    }
    for (auto _ : state) {
        const auto busy = screen.locate();
        if (!busy) {
            state.SkipWithError("the fix never reached the screen");
            break;
        }
        state.SetIterationTime(*busy);
    }
}
BENCHMARK(BM_GeoClueFixToReadout)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
