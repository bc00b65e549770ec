/*
 * Lists the library on a worker, fills the cache from the main loop, then repairs leftovers on the
 * worker. The phase, guarded by the state's mutex, decides who lists: whoever moves it from Queued
 * to Listing does, and the other side returns or waits. Both posted tasks share ownership of the
 * state, so it outlives this object if they run late.
 */
#include "ui/main/LaunchListing.h"

#include "camera/TemporaryMovies.h"
#include "media/HKFileUtility.h"
#include "media/LibraryRepair.h"
#include "platform/AlbumWriter.h"
#include "platform/Log.h"

LaunchListing::LaunchListing(platform::WorkQueue& work, platform::RunLoop& loop, AssetCache& cache,
                             platform::LazyPath album, std::filesystem::path documents)
    : state_(std::make_shared<State>())
{
    state_->cache = &cache;
    state_->library = HKFileUtility::getLocalLibraryPath();
    state_->album = std::move(album);
    state_->documents = std::move(documents);
    // Taken before the task is queued, so files written while it waits carry later times than the
    // launch.
    state_->launch = std::filesystem::file_time_type::clock::now();
    work.post([state = state_, &loop, &work] {
        list(state, loop);
        if (!state->abandoned)
            repair(*state, work);
    });
}

LaunchListing::~LaunchListing()
{
    // Unless it has to wait for a listing, the lock is held to the end, so a worker that finds the
    // Done set here also finds abandoned set and skips the repair.
    std::unique_lock held(state_->mutex);
    if (state_->phase == Phase::Queued)
        state_->phase = Phase::Done;
    state_->listed.wait(held, [this] { return state_->phase != Phase::Listing; });
    state_->cache = nullptr;
    state_->abandoned = true;
}

void LaunchListing::list(const std::shared_ptr<State>& state, platform::RunLoop& loop)
{
    {
        std::lock_guard held(state->mutex);
        if (state->phase != Phase::Queued)
            return;
        state->phase = Phase::Listing;
    }
    AssetCache::Listing listing = AssetCache::listLibrary();
    {
        std::lock_guard held(state->mutex);
        state->listing = std::move(listing);
        state->phase = Phase::Listed;
    }
    state->listed.notify_all();
    loop.post([state] {
        std::lock_guard held(state->mutex);
        fill(*state);
    });
}

void LaunchListing::repair(const State& state, platform::WorkQueue& work)
{
    const auto stopping = [&work, &state] { return state.abandoned || work.isShuttingDown(); };
    LibraryRepair::repair(state.library, state.launch, stopping);
    if (stopping())
        return;
    platform::AlbumWriter(state.album.get()).removeStaleTemporaries(state.launch);
    if (const int removed = removeStaleTemporaryMovies(state.documents, state.launch))
        platform::log("Removed " + std::to_string(removed) + " movies of recordings cut short");
}

void LaunchListing::fill(State& state)
{
    // Both finish() and the posted task come here; the second finds Done and leaves the cache
    // alone. After destruction the cache is null, so a late task does nothing.
    if (state.phase != Phase::Listed || !state.cache)
        return;
    state.cache->fill(std::move(state.listing));
    state.phase = Phase::Done;
}

void LaunchListing::finish()
{
    std::unique_lock held(state_->mutex);
    if (state_->phase == Phase::Queued) {
        // The worker has not begun: listing here is quicker than waiting for it.
        state_->phase = Phase::Listing;
        // Listing is already set, so a worker starting now returns from list() without taking a
        // second listing.
        held.unlock();
        AssetCache::Listing listing = AssetCache::listLibrary();
        held.lock();
        state_->listing = std::move(listing);
        state_->phase = Phase::Listed;
    }
    state_->listed.wait(held, [this] { return state_->phase != Phase::Listing; });
    fill(*state_);
}
