#include "core/LocationProvider.h"
#include "tests/support/ScriptedLocationSource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Does what a screen would at least do: reads the record.
class ReadingListener : public LocationListener {
public:
    void updateAccuracyInfoReceived(double accuracy) override { benchmark::DoNotOptimize(accuracy); }
    void updatedLocationInfoReceived(LocationInfo* info) override
    {
        double latitude = info->latitude();
        benchmark::DoNotOptimize(latitude);
    }
};

// One steady-phase fix through the provider to N listeners: per fix each
// listener gets two calls (accuracy, then the record).
void LocationFixToListeners(benchmark::State& state)
{
    platform::ScriptedLocationSource* source = nullptr;
    platform::Services services;
    services.locationSources = [&] {
        auto scripted = std::make_unique<platform::ScriptedLocationSource>();
        source = scripted.get();
        return scripted;
    };
    LocationProvider provider(services, std::make_shared<AccuracyFilter>());
    std::vector<ReadingListener> listeners(size_t(state.range(0)));
    for (ReadingListener& listener : listeners)
        provider.registerForLocationUpdate(&listener);
    provider.start();

    platform::LocationFix fix;
    fix.latitude = 47.3663;
    fix.longitude = 8.5432;
    fix.horizontalAccuracy = 8;
    fix.speed = 1.4;
    for (int i = 0; i < 5; ++i)
        source->deliverFix(fix);  // past the first-fix swallow and the warm-up

    for (auto _ : state) {
        fix.latitude += 1e-9;
        source->deliverFix(fix);
    }
    const double calls = 2.0 * double(listeners.size());
    state.counters["listener_calls"] =
        benchmark::Counter(calls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(LocationFixToListeners)->Arg(1)->Arg(2)->Arg(10);
