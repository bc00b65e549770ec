#pragma once

#include "core/LocationInfo.h"
#include "platform/geodesy/GroundDistance.h"
#include "tests/support/FakeSleepInhibitor.h"
#include "tracks/TrackRecorder.h"
#include "tracks/TrackStore.h"
#include "ui/main/TrackScreens.h"

#include <filesystem>
#include <functional>
#include <memory>

// A track store in `folder` and a recorder over it, stamping points with
// `clock`, as the application makes them for the main screen.
struct TestTracks {
    TestTracks(const std::filesystem::path& folder, platform::RunLoop& loop,
               std::function<TrackRecorder::Clock::time_point()> clock)
        : store(folder / "tracks.sqlite", loop, [this](std::string why) { recorder->storeFailed(why); }),
          recorder(std::make_unique<TrackRecorder>(store, loop, std::move(clock), inhibitor, platform::groundDistance))
    {
    }

    TrackParts parts() { return {store, *recorder}; }

    // A fix as the provider hands it on.
    void fix(double latitude, double longitude, double altitude, double accuracy = 5)
    {
        LocationInfo info;
        info.setLatitude(latitude);
        info.setLongitude(longitude);
        info.setAltitude(altitude);
        info.setVerticalAccuracy(accuracy);
        info.setHorizontalAccuracy(accuracy);
        info.setSpeed(1);
        info.setCourse(0);
        recorder->updatedLocationInfoReceived(&info);
    }

    testsupport::FakeSleepInhibitor inhibitor;
    TrackStore store;
    std::unique_ptr<TrackRecorder> recorder;
};
