/*
 * Keeps named animations in a map and drives them from one timer set for the earliest next step.
 * animate() computes the first step time, scheduleFrame() arms the timer, and frame() runs what is
 * due and arms it again; an empty map leaves no timer. Serials tell an animation from a successor
 * of the same name.
 */
#include "ui/logic/Animator.h"

#include <algorithm>
#include <utility>
#include <vector>

Animator::~Animator() { cancelAll(); }

double Animator::ease(Curve curve, double progress)
{
    const double t = std::clamp(progress, 0.0, 1.0);
    switch (curve) {
    case Curve::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case Curve::EaseInOut:
        // Two parabolas meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Curve::Linear:
        break;
    }
    return t;
}

void Animator::animate(const std::string& key, Duration duration, Curve curve, Step step, int framesPerStep)
{
    running_.erase(key);
    if (duration <= Duration::zero()) {
        scheduleFrame();
        step(1);
        return;
    }
    Running& running = running_[key];
    running.serial = ++serial_;
    running.start = loop_.now();
    running.duration = duration;
    running.curve = curve;
    running.step = std::move(step);
    running.interval = kFrame * std::max(1, framesPerStep);
    running.next = nextStep(running, running.start);
    scheduleFrame();
}

platform::RunLoop::TimePoint Animator::nextStep(const Running& running, platform::RunLoop::TimePoint now)
{
    const auto sinceEpoch = now.time_since_epoch();
    // Rounds up to a strictly later multiple of the interval: with 10 ms, 34 ms gives 40 and 40
    // gives 50.
    const platform::RunLoop::TimePoint grid(sinceEpoch - sinceEpoch % running.interval + running.interval);
    return std::min(grid, running.start + running.duration);
}

void Animator::scheduleFrame()
{
    if (running_.empty()) {
        loop_.cancel(timer_);
        timer_ = 0;
        return;
    }
    const platform::RunLoop::TimePoint now = loop_.now();
    platform::RunLoop::TimePoint at = platform::RunLoop::TimePoint::max();
    for (const auto& [key, running] : running_)
        at = std::min(at, std::max(now, running.next));
    if (timer_ && timerAt_ == at)
        return;
    loop_.cancel(timer_);
    timerAt_ = at;
    timer_ = loop_.scheduleAfter(at - now, [this] {
        // Cleared first, or scheduleFrame() could take the fired timer for a pending one and arm
        // nothing.
        timer_ = 0;
        frame();
    });
}

void Animator::frame()
{
    const platform::RunLoop::TimePoint now = loop_.now();
    std::vector<std::pair<std::string, std::uint64_t>> due;
    // Steps may add or remove animations, so the loop below walks a copy of names and serials, not
    // the live map.
    for (const auto& [key, running] : running_)
        due.emplace_back(key, running.serial);
    for (const auto& [key, serial] : due) {
        // An earlier step may have cancelled or replaced this animation.
        auto found = running_.find(key);
        if (found == running_.end() || found->second.serial != serial)
            continue;
        Running& running = found->second;
        if (running.next > now)
            continue;
        const Duration elapsed = now - running.start;
        if (elapsed >= running.duration) {
            // Moved out because the erase destroys the entry; the last step may then start a new
            // animation under the same name.
            const Step step = std::move(running.step);
            running_.erase(found);
            step(1);
        } else {
            // Updated before the step runs, since a step that calls animate() reaches
            // scheduleFrame(), which reads this time.
            running.next = nextStep(running, now);
            running.step(ease(running.curve, std::chrono::duration<double>(elapsed) / running.duration));
        }
    }
    scheduleFrame();
}

void Animator::cancel(const std::string& key)
{
    if (running_.erase(key))
        scheduleFrame();
}

void Animator::cancelAll()
{
    running_.clear();
    scheduleFrame();
}
