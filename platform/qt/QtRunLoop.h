#pragma once

#include "platform/RunLoop.h"
#include "platform/TimerQueue.h"

#include <memory>
#include <mutex>
#include <thread>

class QObject;
class QTimer;

namespace platform {

// The application's loop: tasks and timers run on the Qt event loop of the
// thread that created it (the GUI thread). Destroying it drops what is still
// queued, which releases any thread waiting in postAndWait.
class QtRunLoop final : public RunLoop {
public:
    QtRunLoop();
    ~QtRunLoop() override;

    void post(Task task) override;
    TimerId scheduleAfter(Duration delay, Task task) override;
    TimerId scheduleRepeating(Duration interval, Task task) override;
    void cancel(TimerId id) override;
    bool isMainThread() const override;
    TimePoint now() const override;

private:
    TimerId addTimer(Duration delay, Duration repeat, Task task);
    void runDueTimers();
    void rearm();

    mutable std::mutex mutex_;
    TimerQueue timers_;
    bool stopped_ = false;
    std::unique_ptr<QObject> context_;
    QTimer* wakeUp_;  // child of context_
    std::thread::id owner_;
};

}  // namespace platform
