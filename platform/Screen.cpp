/*
 * Keeps the process-wide screen settings and copies them under a mutex, so no reader sees a
 * half-written set.
 */
#include "platform/Screen.h"

#include <mutex>

namespace platform {

namespace {

std::mutex screenMutex;
Screen configured;

}  // namespace

Screen mainScreen()
{
    std::lock_guard lock(screenMutex);
    return configured;
}

void setMainScreen(Screen screen)
{
    std::lock_guard lock(screenMutex);
    configured = screen;
}

}  // namespace platform
