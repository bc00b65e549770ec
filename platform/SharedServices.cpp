/*
 * Keeps one process-wide pointer, which sharedServices() dereferences and each scope swaps. A
 * scope remembers only the pointer it replaced, so nested scopes must close in reverse order of
 * opening.
 */
#include "platform/SharedServices.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<const Services*> installed{nullptr};

}  // namespace

const Services& sharedServices()
{
    const Services* services = installed.load(std::memory_order_acquire);
    if (!services)
        throw MissingService("shared services");
    return *services;
}

SharedServicesScope::SharedServicesScope(const Services& services)
    : previous_(installed.exchange(&services, std::memory_order_acq_rel))
{
}

SharedServicesScope::~SharedServicesScope() { installed.store(previous_, std::memory_order_release); }

}  // namespace platform
