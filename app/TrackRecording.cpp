/*
 * Opens the track store in the documents folder and builds on it the recorder that hears of its
 * failures.
 */
#include "app/TrackRecording.h"

#include <filesystem>

TrackRecording::TrackRecording(const platform::Services& services, platform::SleepInhibitor& inhibitor)
{
    std::error_code unmade;  // the store says why it cannot open
    std::filesystem::create_directories(services.folders.documents, unmade);
    // The callback reads recorder_ when called, so it must not run before the next statement sets
    // it.
    store_ = std::make_unique<TrackStore>(services.folders.documents / "tracks.sqlite", services.loop(),
                                          [this](std::string why) { recorder_->storeFailed(why); });
    recorder_ = std::make_unique<TrackRecorder>(
        *store_, services.loop(), [&services] { return services.now(); }, inhibitor, services.geodesic);
}
