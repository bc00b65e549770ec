#include "platform/RunLoop.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

namespace {

struct Handoff {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ran = false;
};

// Owned by the posted task: whether the loop runs or drops the task, its
// destruction wakes the waiting thread, so a stopping loop cannot strand it.
struct HandoffSignal {
    explicit HandoffSignal(std::shared_ptr<Handoff> handoff) : handoff(std::move(handoff)) {}
    HandoffSignal(const HandoffSignal&) = delete;
    HandoffSignal& operator=(const HandoffSignal&) = delete;

    std::shared_ptr<Handoff> handoff;
    bool ran = false;
    ~HandoffSignal()
    {
        std::lock_guard lock(handoff->mutex);
        handoff->finished = true;
        handoff->ran = ran;
        handoff->done.notify_all();
    }
};

}  // namespace

bool RunLoop::postAndWait(Task task)
{
    if (isMainThread()) {
        task();
        return true;
    }
    auto handoff = std::make_shared<Handoff>();
    auto signal = std::make_shared<HandoffSignal>(handoff);
    post([signal = std::move(signal), task = std::move(task)] {
        task();
        signal->ran = true;
    });
    std::unique_lock lock(handoff->mutex);
    handoff->done.wait(lock, [&] { return handoff->finished; });
    return handoff->ran;
}

}  // namespace platform
