/*
 * Runs posted tasks and timers on Qt's event loop. Tasks travel as queued calls on context_, while
 * a single-shot QTimer is set for the earliest due time. When it fires, runDueTimers() runs what
 * is due and rearm() sets it again.
 */
#include "platform/qt/QtRunLoop.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace platform {

QtRunLoop::QtRunLoop() : context_(std::make_unique<QObject>()), wakeUp_(new QTimer(context_.get()))
{
    wakeUp_->setSingleShot(true);
    wakeUp_->setTimerType(Qt::PreciseTimer);
    QObject::connect(wakeUp_, &QTimer::timeout, context_.get(), [this] { runDueTimers(); });
}

QtRunLoop::~QtRunLoop()
{
    stop();
    // Deleting the context discards its queued calls, and with them the tasks.
    context_.reset();
}

void QtRunLoop::post(Task task)
{
    std::lock_guard lock(mutex_);
    if (stopped_)
        return;
    QMetaObject::invokeMethod(
        context_.get(), [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

void QtRunLoop::timerAdded()
{
    // A QTimer can be started only from its own thread, so other threads queue the call.
    if (isMainThread())
        rearm();
    else
        post([this] { rearm(); });
}

RunLoop::TimePoint QtRunLoop::now() const { return Clock::now(); }

RunLoop::TimePoint QtRunLoop::timeLocked() const { return Clock::now(); }

void QtRunLoop::runDueTimers()
{
    // Only what is due on entry, so a busy repeating timer cannot starve posted tasks.
    const TimePoint entry = Clock::now();
    for (;;) {
        std::optional<Task> task;
        {
            // Locked only to take the task, which then runs unlocked and may itself post or add
            // timers.
            std::lock_guard lock(mutex_);
            task = timers_.takeDue(entry);
        }
        if (!task)
            break;
        (*task)();
    }
    rearm();
}

void QtRunLoop::rearm()
{
    std::optional<TimePoint> next;
    {
        std::lock_guard lock(mutex_);
        next = timers_.nextDue();
    }
    if (!next) {
        wakeUp_->stop();
        return;
    }
    // Rounded up, so 2.3 ms left waits 3 ms: waking early would find nothing due. An overdue timer
    // gives a negative wait, raised to 0 below.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
    wakeUp_->start(std::max(wait, std::chrono::milliseconds(0)));
}

}  // namespace platform
