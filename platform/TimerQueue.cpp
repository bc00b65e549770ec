/*
 * Holds timers in two maps: timers_, sorted by due time and then sequence number, and keys_,
 * leading from an id to that sort key so that cancel can find its entry. Adding, cancelling and
 * taking a timer update both.
 */
#include "platform/TimerQueue.h"

namespace platform {

RunLoop::TimerId TimerQueue::add(TimePoint due, Duration repeat, RunLoop::Task task)
{
    const RunLoop::TimerId id = nextId_++;
    const Key key{due, sequence_++};
    timers_.emplace(key, Timer{id, repeat, std::move(task)});
    keys_.emplace(id, key);
    return id;
}

void TimerQueue::cancel(RunLoop::TimerId id)
{
    auto found = keys_.find(id);
    if (found == keys_.end())
        return;
    timers_.erase(found->second);
    keys_.erase(found);
}

std::optional<TimerQueue::TimePoint> TimerQueue::nextDue() const
{
    if (timers_.empty())
        return std::nullopt;
    return timers_.begin()->first.first;
}

std::optional<RunLoop::Task> TimerQueue::takeDue(TimePoint now)
{
    auto first = timers_.begin();
    if (first == timers_.end() || first->first.first > now)
        return std::nullopt;
    auto node = timers_.extract(first);
    Timer& timer = node.mapped();
    if (timer.repeat <= Duration::zero()) {
        keys_.erase(timer.id);
        return std::move(timer.task);
    }
    // Copied, not moved, because the repeating timer goes back into the map and needs its task
    // again.
    RunLoop::Task task = timer.task;
    // One that fell behind (a long task held its loop) fires once and keeps
    // its beat, instead of catching up in a burst.
    TimePoint due = node.key().first + timer.repeat;
    // With a beat of 20, a timer due at 100 and taken at 150 moves to 120, then by two beats to
    // 160.
    if (due <= now)
        due += ((now - due) / timer.repeat + 1) * timer.repeat;
    const Key next{due, sequence_++};
    keys_[timer.id] = next;
    node.key() = next;
    timers_.insert(std::move(node));
    return task;
}

}  // namespace platform
