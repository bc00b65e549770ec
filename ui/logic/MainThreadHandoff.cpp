/*
 * Posts work to a run loop and ties the two threads together through one mutex, one condition
 * variable and a closed flag that is never lowered again. The object must be owned by a
 * shared_ptr, because posting calls shared_from_this().
 */
#include "ui/logic/MainThreadHandoff.h"

namespace {

struct Call {
    bool finished = false;
};

}  // namespace

void MainThreadHandoff::performAndWait(platform::RunLoop& loop, std::function<void()> task)
{
    auto call = std::make_shared<Call>();
    // Owned by the posted task: run or dropped, its end wakes the waiter.
    struct Signal {
        // Keeps the mutex and condition variable alive for the destructor below, even if the owner
        // has let go of the handoff.
        std::shared_ptr<MainThreadHandoff> handoff;
        std::shared_ptr<Call> call;
        ~Signal()
        {
            {
                std::lock_guard lock(handoff->mutex_);
                call->finished = true;
            }
            handoff->changed_.notify_all();
        }
    };
    auto signal = std::make_shared<Signal>(Signal{shared_from_this(), call});
    loop.post([signal, task = std::move(task)] {
        {
            std::lock_guard lock(signal->handoff->mutex_);
            if (signal->handoff->closed_)
                return;
        }
        // Runs with the mutex released, so the task may itself call close(), which locks it.
        task();
    });
    signal.reset();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return call->finished || closed_; });
}

void MainThreadHandoff::close()
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}
