/*
 * Keeps the process-wide location permission in an atomic, and the callback that opens the
 * settings under a mutex.
 */
#include "platform/LocationAuthorization.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::atomic<AuthorizationStatus> status{AuthorizationStatus::AuthorizedWhenInUse};
std::mutex openerMutex;
std::function<void()> settingsOpener;

}  // namespace

AuthorizationStatus locationAuthorizationStatus() { return status.load(); }

void setLocationAuthorizationStatus(AuthorizationStatus value) { status.store(value); }

void openApplicationSettings()
{
    std::function<void()> opener;
    {
        std::lock_guard lock(openerMutex);
        // Copied under the lock and called after its release, so an opener may install another one
        // without deadlocking.
        opener = settingsOpener;
    }
    if (opener)
        opener();
}

void setApplicationSettingsOpener(std::function<void()> opener)
{
    std::lock_guard lock(openerMutex);
    settingsOpener = std::move(opener);
}

}  // namespace platform
