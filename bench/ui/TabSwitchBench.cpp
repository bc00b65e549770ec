#include "core/HKCoreBase.h"
#include "platform/ReverseGeocoder.h"
#include "platform/SharedServices.h"
#include "platform/demo/DemoAccelerometer.h"
#include "platform/tiles/basemap/BasemapTileSource.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHubParts.h"
#include "tests/support/TestServices.h"
#include "ui/main/ViewController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <chrono>
#include <optional>
#include <thread>

namespace {

const std::filesystem::path kBasemap = std::filesystem::path(SOURCE_DIR) / "data" / "basemap.bin";
constexpr double kScale = 2;

// Addresses are not part of a tab switch: asked, never answered.
class SilentGeocoder : public platform::ReverseGeocoder {
public:
    void reverseGeocodeLocation(double, double, Completion) override {}
    bool isGeocoding() const override { return false; }
};

// Notes the first paint of one view.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

// The main screen shown offscreen on a 375 x 667 point screen at 2 pixels
// per point, the map on the offline basemap; every tab visited once, so the
// map's tiles are held.
struct TabScreen {
    TabScreen()
    {
        platform::Services& services = fakes.services;
        services.screen = {375, 667, kScale};
        services.localeId = "en_US";
        services.timeZoneId = "Europe/Zurich";
        services.folders.config = folder.path() / "config";
        services.folders.data = folder.path() / "data";
        services.folders.documents = folder.path() / "data" / "fieldcompass";
        services.folders.cache = folder.path() / "cache";
        services.reverseGeocoders = [] { return std::make_unique<SilentGeocoder>(); };
        services.accelerometers = [this] { return std::make_unique<platform::DemoAccelerometer>(fakes.loop); };
        services.tileSources = [&services](platform::MapViewKind, platform::MapLook look) {
            return std::make_shared<platform::BasemapTileSource>(services, kBasemap, look, 256 * kScale);
        };
        shared.emplace(services);
        vc = std::make_unique<ViewController>(services);
        vc->view()->show();
        hub = std::make_shared<HKCoreBase>(testsupport::testHubParts(services));
        vc->setCoreBase(hub);
        vc->registerForServices();
        vc->startServices();
        for (int tag : {1, 2, 0}) {
            tap(tag);
            settle();
        }
    }

    ~TabScreen()
    {
        hub.reset();
        vc.reset();
    }

    PointButton* button(int tag) const
    {
        const MainScreenViews& v = vc->views();
        return tag == 0 ? v.btnCompass : tag == 1 ? v.btnMap : v.btnWeather;
    }
    PointView* tab(int tag) const
    {
        const MainScreenViews& v = vc->views();
        return tag == 0 ? v.viewCompass : tag == 1 ? v.viewMapTab : v.viewWeather;
    }

    // A finger's tap on the tab's button, then the events until the tab has
    // painted: false if it never did.
    bool tap(int tag)
    {
        PointButton* target = button(tag);
        const QPointF middle(target->width() / 2.0, target->height() / 2.0);
        const QPointF global = target->mapToGlobal(middle);
        QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        PaintWatch watch;
        tab(tag)->installEventFilter(&watch);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        for (int round = 0; round < 100 && !watch.painted; ++round)
            QApplication::processEvents();
        tab(tag)->removeEventFilter(&watch);
        return watch.painted;
    }

    // Lets the map's tiles arrive and be drawn.
    void settle()
    {
        for (int round = 0; round < 200 && vc->views().map->tiles().pendingCount() > 0; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            fakes.loop.runPending();
            QApplication::processEvents();
        }
        fakes.loop.runPending();
        QApplication::processEvents();
    }

    testsupport::TestServices fakes;
    testsupport::TemporaryDirectory folder{"fieldcompass-bench"};
    std::optional<platform::SharedServicesScope> shared;
    std::unique_ptr<ViewController> vc;
    std::shared_ptr<HKCoreBase> hub;
};

// From the tap on a tab's button to that tab painted, coming from the tab
// before it (compass from weather, map from compass, weather from map).
void BM_TabSwitch(benchmark::State& state)
{
    const int tag = static_cast<int>(state.range(0));
    TabScreen screen;
    for (auto _ : state) {
        screen.tap((tag + 2) % 3);
        const auto start = std::chrono::steady_clock::now();
        const bool painted = screen.tap(tag);
        const auto end = std::chrono::steady_clock::now();
        if (!painted) {
            state.SkipWithError("the tab never painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_TabSwitch)->ArgName("tab")->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
