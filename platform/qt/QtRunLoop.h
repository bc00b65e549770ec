#pragma once

#include "platform/TimedRunLoop.h"

#include <memory>

class QObject;
class QTimer;

namespace platform {

// The application's loop: tasks and timers run on the Qt event loop of the
// thread that created it (the GUI thread). Destroying it drops what is still
// queued, which releases any thread waiting in postAndWait.
class QtRunLoop final : public TimedRunLoop {
public:
    QtRunLoop();
    ~QtRunLoop() override;

    void post(Task task) override;
    TimePoint now() const override;

private:
    TimePoint timeLocked() const override;
    void timerAdded() override;
    void runDueTimers();
    void rearm();

    std::unique_ptr<QObject> context_;
    QTimer* wakeUp_;  // child of context_
};

}  // namespace platform
