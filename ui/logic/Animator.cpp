#include "ui/logic/Animator.h"

#include <algorithm>

namespace {

constexpr auto kFrame = std::chrono::milliseconds(16);

}  // namespace

Animator::~Animator() { cancelAll(); }

double Animator::ease(Curve curve, double progress)
{
    const double t = std::clamp(progress, 0.0, 1.0);
    switch (curve) {
    case Curve::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case Curve::EaseInOut:
        return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Curve::Linear:
        break;
    }
    return t;
}

void Animator::animate(const std::string& key, Duration duration, Curve curve, Step step)
{
    cancel(key);
    if (duration <= Duration::zero()) {
        step(1);
        return;
    }
    Running& running = running_[key];
    running.start = loop_.now();
    running.duration = duration;
    running.curve = curve;
    running.step = std::move(step);
    scheduleTick(key, running);
}

void Animator::scheduleTick(const std::string& key, Running& running)
{
    const Duration left = running.start + running.duration - loop_.now();
    running.timer = loop_.scheduleAfter(std::clamp(left, Duration::zero(), Duration(kFrame)), [this, key] { tick(key); });
}

void Animator::tick(const std::string& key)
{
    auto found = running_.find(key);
    if (found == running_.end())
        return;
    const Duration elapsed = loop_.now() - found->second.start;
    if (elapsed >= found->second.duration) {
        const Step step = std::move(found->second.step);
        running_.erase(found);
        step(1);
        return;
    }
    const double progress = std::chrono::duration<double>(elapsed) / found->second.duration;
    const platform::RunLoop::TimerId ticking = found->second.timer;
    found->second.step(ease(found->second.curve, progress));
    // The step may have cancelled or replaced this animation.
    found = running_.find(key);
    if (found != running_.end() && found->second.timer == ticking)
        scheduleTick(key, found->second);
}

void Animator::cancel(const std::string& key)
{
    auto found = running_.find(key);
    if (found == running_.end())
        return;
    loop_.cancel(found->second.timer);
    running_.erase(found);
}

void Animator::cancelAll()
{
    for (auto& [key, running] : running_)
        loop_.cancel(running.timer);
    running_.clear();
}
