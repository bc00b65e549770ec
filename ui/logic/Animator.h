#pragma once

#include "platform/RunLoop.h"

#include <functional>
#include <map>
#include <string>

// Named view animations on a run loop, so they follow its clock (the
// virtual one in tests). A step function receives the eased progress from 0
// to 1; the last step is exactly 1, at exactly the duration. Starting an
// animation under a running one's name replaces it where it stands.
class Animator {
public:
    using Duration = platform::RunLoop::Duration;
    using Step = std::function<void(double progress)>;
    enum class Curve { Linear, EaseOut, EaseInOut };

    // `loop` outlives the animator.
    explicit Animator(platform::RunLoop& loop) : loop_(loop) {}
    ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    void animate(const std::string& key, Duration duration, Curve curve, Step step);
    // Stops without a last step.
    void cancel(const std::string& key);
    void cancelAll();
    bool isRunning(const std::string& key) const { return running_.count(key) != 0; }

    static double ease(Curve curve, double progress);

private:
    struct Running {
        platform::RunLoop::TimerId timer = 0;
        platform::RunLoop::TimePoint start;
        Duration duration{};
        Curve curve = Curve::Linear;
        Step step;
    };

    void tick(const std::string& key);
    void scheduleTick(const std::string& key, Running& running);

    platform::RunLoop& loop_;
    std::map<std::string, Running> running_;
};
