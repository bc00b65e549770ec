#pragma once

#include "platform/Services.h"
#include "platform/SleepInhibitor.h"
#include "tracks/TrackRecorder.h"
#include "tracks/TrackStore.h"

#include <memory>

// The process's track recording, kept from the launch to the quit whatever
// screen is shown: the store in the application's data folder
// (tracks.sqlite, the folder made if missing) and the recorder on it, which
// hears of the store's failures. `services` and `inhibitor` outlive it.
// Main loop only.
class TrackRecording {
public:
    TrackRecording(const platform::Services& services, platform::SleepInhibitor& inhibitor);
    TrackRecording(const TrackRecording&) = delete;
    TrackRecording& operator=(const TrackRecording&) = delete;

    TrackStore& store() { return *store_; }
    TrackRecorder& recorder() { return *recorder_; }

private:
    // The recorder goes first: it ends what it records in the store.
    std::unique_ptr<TrackStore> store_;
    std::unique_ptr<TrackRecorder> recorder_;
};
