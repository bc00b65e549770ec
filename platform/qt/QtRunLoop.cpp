#include "platform/qt/QtRunLoop.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace platform {

QtRunLoop::QtRunLoop()
    : context_(std::make_unique<QObject>()),
      wakeUp_(new QTimer(context_.get())),
      owner_(std::this_thread::get_id())
{
    wakeUp_->setSingleShot(true);
    wakeUp_->setTimerType(Qt::PreciseTimer);
    QObject::connect(wakeUp_, &QTimer::timeout, context_.get(), [this] { runDueTimers(); });
}

QtRunLoop::~QtRunLoop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        timers_.clear();
    }
    // Deleting the context discards its queued calls, and with them the tasks.
    context_.reset();
}

void QtRunLoop::post(Task task)
{
    std::lock_guard lock(mutex_);
    if (stopped_)
        return;
    QMetaObject::invokeMethod(context_.get(), [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

RunLoop::TimerId QtRunLoop::addTimer(Duration delay, Duration repeat, Task task)
{
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return 0;
        id = timers_.add(Clock::now() + delay, repeat, std::move(task));
    }
    if (isMainThread())
        rearm();
    else
        post([this] { rearm(); });
    return id;
}

RunLoop::TimerId QtRunLoop::scheduleAfter(Duration delay, Task task)
{
    return addTimer(delay, Duration::zero(), std::move(task));
}

RunLoop::TimerId QtRunLoop::scheduleRepeating(Duration interval, Task task)
{
    return addTimer(interval, interval, std::move(task));
}

void QtRunLoop::cancel(TimerId id)
{
    std::lock_guard lock(mutex_);
    timers_.cancel(id);
}

bool QtRunLoop::isMainThread() const { return std::this_thread::get_id() == owner_; }

RunLoop::TimePoint QtRunLoop::now() const { return Clock::now(); }

void QtRunLoop::runDueTimers()
{
    // Only what is due on entry, so a busy repeating timer cannot starve posted tasks.
    const TimePoint entry = Clock::now();
    for (;;) {
        std::optional<Task> task;
        {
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
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
    wakeUp_->start(std::max(wait, std::chrono::milliseconds(0)));
}

}  // namespace platform
