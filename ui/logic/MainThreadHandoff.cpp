#include "ui/logic/MainThreadHandoff.h"

#include "platform/StopToken.h"

#include <condition_variable>
#include <mutex>

namespace {

struct Call {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool finished = false;
};

// Owned by the posted task: run or dropped, its end wakes the waiter.
class Signal {
public:
    explicit Signal(std::shared_ptr<Call> call) : call_(std::move(call)) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal()
    {
        {
            std::lock_guard lock(call_->mutex);
            call_->finished = true;
        }
        call_->changed.notify_all();
    }

private:
    std::shared_ptr<Call> call_;
};

}  // namespace

void MainThreadHandoff::performAndWait(platform::RunLoop& loop, std::function<void()> task)
{
    auto call = std::make_shared<Call>();
    auto signal = std::make_shared<Signal>(call);
    // Closed on the loop's thread, where the task runs: no task starts after.
    platform::postUnlessStopped(loop, closed_.get_token(), [signal, task = std::move(task)] { task(); });
    signal.reset();
    std::unique_lock lock(call->mutex);
    call->changed.wait(lock, closed_.get_token(), [&] { return call->finished; });
}
