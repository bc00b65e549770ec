/*
 * Keeps one process-wide factory under a mutex and calls it for each new location source.
 */
#include "platform/LocationSource.h"

#include <cassert>
#include <mutex>

namespace platform {

namespace {

std::mutex factoryMutex;
LocationSourceFactory installedFactory;

}  // namespace

std::unique_ptr<LocationSource> makeLocationSource()
{
    std::lock_guard lock(factoryMutex);
    assert(installedFactory && "no location source factory installed");
    // The factory runs with the mutex held, so it must not install another.
    return installedFactory();
}

void setLocationSourceFactory(LocationSourceFactory factory)
{
    std::lock_guard lock(factoryMutex);
    installedFactory = std::move(factory);
}

}  // namespace platform
