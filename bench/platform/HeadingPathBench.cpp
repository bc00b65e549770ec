#include "core/AccuracyFilter.h"
#include "core/CompassInfo.h"
#include "core/LocationProvider.h"
#include "platform/ManualRunLoop.h"
#include "platform/compass/CombinedLocationSource.h"
#include "platform/compass/MagnetometerCompass.h"
#include "platform/compass/MagnetometerHeadingSource.h"
#include "platform/demo/DemoAccelerometer.h"
#include "platform/demo/DemoLocationSource.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

struct Counter : LocationListener {
    void updatedCompassInfoReceived(CompassInfo* info) override { heading += info->magneticHeading(); }
    double heading = 0;
};

// A magnetometer folder for the compass to find; its files are never read.
struct DeviceFolder {
    DeviceFolder()
    {
        std::filesystem::create_directories(root / "iio:device0");
        for (const char* name : {"in_magn_x_raw", "in_magn_y_raw", "in_magn_z_raw"})
            std::ofstream(root / "iio:device0" / name) << "0\n";
        std::ofstream(root / "iio:device0" / "in_magn_scale") << "0.0001\n";
    }
    ~DeviceFolder() { std::filesystem::remove_all(root.parent_path()); }
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("heading-bench-" + std::to_string(getpid())) / "iio";
};

}  // namespace

// One magnetometer sample, as read, to the provider's listener: calibration,
// mounting, tilt compensation, true north and the provider's record.
static void SampleToHeadingEvent(benchmark::State& state)
{
    DeviceFolder folder;
    platform::ManualRunLoop loop;
    platform::Services services;
    services.mainLoop = &loop;
    services.accelerometers = [&loop] { return std::make_unique<platform::DemoAccelerometer>(loop); };
    const platform::MagneticDeclination model(SOURCE_DIR "/data/magnetic/WMM2025.COF");
    platform::CompassStatus status;
    auto compass = std::make_shared<platform::MagnetometerCompass>(
        services, std::make_unique<platform::IioMagnetometer>(folder.root), nullptr, status);
    services.locationSources = [&] {
        return std::make_unique<platform::CombinedLocationSource>(
            services, model, status, std::make_unique<platform::DemoLocationSource>(services, model),
            std::make_unique<platform::MagnetometerHeadingSource>(compass));
    };
    LocationProvider provider(services, std::make_shared<AccuracyFilter>());
    Counter counter;
    provider.registerForLocationUpdate(&counter);
    provider.start();
    loop.advance(std::chrono::seconds(2));  // a fix, so true north comes from the model

    // The device turning every way round a hard-iron offset, so the
    // calibration refits every tenth sample as it does while the user turns.
    platform::IioMagnetometer::Sample sample;
    double turn = 0;
    for (auto _ : state) {
        turn += 0.05;
        const double dip = std::sin(turn * 0.37) * 1.4;
        sample.microteslas = {48 * std::cos(dip) * std::cos(turn) + 12, 48 * std::cos(dip) * std::sin(turn) - 7,
                              48 * std::sin(dip) + 30};
        compass->take(sample);
    }
    benchmark::DoNotOptimize(counter.heading);
    state.counters["calibrated"] = compass->calibration().isCalibrated();
}
BENCHMARK(SampleToHeadingEvent);
