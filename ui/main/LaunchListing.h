#pragma once

#include "media/AssetCache.h"
#include "platform/LazyPath.h"
#include "platform/RunLoop.h"
#include "platform/WorkQueue.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

// The launch's listing of the media library, taken on a worker so that the
// window need not wait for a large library; the main loop fills the cache
// with it. A reader that comes first calls finish(), which fills the cache at
// once: with the worker's listing (waiting for it if under way), or with one
// taken on the spot if the worker has not begun. After the listing, the same
// worker puts right what captures cut short by a kill left before this
// launch: the library's and the album's hidden staged files go, and so do
// the recordings' temporary movies in `documents`; items without a
// thumbnail get one (none of it holds up the cache). Main thread only, but
// for the worker's own part.
class LaunchListing {
public:
    // `cache` outlives the listing; `loop` and `work` outlive the process's
    // main loop. `album` is found on the worker.
    LaunchListing(platform::WorkQueue& work, platform::RunLoop& loop, AssetCache& cache, platform::LazyPath album,
                  std::filesystem::path documents);
    // Waits for a listing under way; one not begun never begins, nor does
    // the repair after it.
    ~LaunchListing();
    LaunchListing(const LaunchListing&) = delete;
    LaunchListing& operator=(const LaunchListing&) = delete;

    void finish();

private:
    // Done: in the cache, or given up.
    enum class Phase { Queued, Listing, Listed, Done };
    struct State {
        std::mutex mutex;
        std::condition_variable listed;
        Phase phase = Phase::Queued;
        AssetCache::Listing listing;
        AssetCache* cache;  // none once the listing ends
        std::string library;
        platform::LazyPath album;
        std::filesystem::path documents;
        std::filesystem::file_time_type launch;
        std::atomic<bool> abandoned{false};  // the listing was given up
    };

    static void list(const std::shared_ptr<State>& state, platform::RunLoop& loop);
    static void repair(const State& state, platform::WorkQueue& work);
    // Under the state's lock.
    static void fill(State& state);

    std::shared_ptr<State> state_;
};
