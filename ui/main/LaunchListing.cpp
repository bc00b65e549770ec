/*
 * Hands a listing of the media library from a worker to the main loop, which moves it into the
 * asset cache. The queued job and the posted fill share the State with this object, so either can
 * still run after the object is gone. The phase changes only under the mutex, and whoever takes it
 * out of Queued does the listing.
 */
#include "ui/main/LaunchListing.h"

LaunchListing::LaunchListing(platform::WorkQueue& work, platform::RunLoop& loop, AssetCache& cache)
    : state_(std::make_shared<State>())
{
    state_->cache = &cache;
    work.post([state = state_, &loop] { list(state, loop); });
}

LaunchListing::~LaunchListing()
{
    std::unique_lock held(state_->mutex);
    if (state_->phase == Phase::Queued)
        state_->phase = Phase::Done;
    state_->listed.wait(held, [this] { return state_->phase != Phase::Listing; });
    state_->cache = nullptr;
}

void LaunchListing::list(const std::shared_ptr<State>& state, platform::RunLoop& loop)
{
    {
        std::lock_guard held(state->mutex);
        if (state->phase != Phase::Queued)
            return;
        state->phase = Phase::Listing;
    }
    // Listed without the lock, so that finish() and the destructor can take the mutex meanwhile
    // and wait on the condition.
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

void LaunchListing::fill(State& state)
{
    // The posted fill finds nothing to do here if finish() came first or the destructor cleared
    // the cache.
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
        held.unlock();
        AssetCache::Listing listing = AssetCache::listLibrary();
        held.lock();
        state_->listing = std::move(listing);
        state_->phase = Phase::Listed;
    }
    state_->listed.wait(held, [this] { return state_->phase != Phase::Listing; });
    fill(*state_);
}
