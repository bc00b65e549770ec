#pragma once

#include "platform/RunLoop.h"

#include <functional>
#include <memory>
#include <stop_token>

// Hands work from another thread to the main run loop and waits for it, but
// lets its owner close it: a waiting thread then returns at once and a task
// not yet run never runs. So an owner that goes away while a thread waits
// neither deadlocks with that thread nor is called after its end.
class MainThreadHandoff {
public:
    static std::shared_ptr<MainThreadHandoff> create()
    {
        return std::shared_ptr<MainThreadHandoff>(new MainThreadHandoff);
    }

    // From a thread other than the loop's: runs `task` on the loop and
    // returns once it ran, the loop dropped it, or close() was called.
    void performAndWait(platform::RunLoop& loop, std::function<void()> task);
    // On the loop's thread.
    void close() { closed_.request_stop(); }

private:
    MainThreadHandoff() = default;

    std::stop_source closed_;
};
