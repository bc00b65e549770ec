#pragma once

#include "platform/RunLoop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// Named view animations on a run loop, so they follow its clock (the
// virtual one in tests). A step function receives the eased progress from 0
// to 1; the last step is exactly 1, at exactly the duration. Starting an
// animation under a running one's name replaces it where it stands.
//
// Every running animation steps on one frame timer, and frames fall on the
// loop clock's grid of kFrame, so the animations of every animator on the
// loop move in the same frames and the screen draws them together, once.
// An animation may step on every n-th frame of that grid only (a slower
// rate for a small move); it still ends at exactly its duration.
class Animator {
public:
    using Duration = platform::RunLoop::Duration;
    using Step = std::function<void(double progress)>;
    enum class Curve { Linear, EaseOut, EaseInOut };

    // The display's frame: 60 a second.
    static constexpr Duration kFrame = std::chrono::nanoseconds(1000000000 / 60);

    // `loop` outlives the animator.
    explicit Animator(platform::RunLoop& loop) : loop_(loop) {}
    ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // `framesPerStep` of at least 1: the animation steps on the grid's frames
    // whose number is a multiple of it.
    void animate(const std::string& key, Duration duration, Curve curve, Step step, int framesPerStep = 1);
    // Stops without a last step.
    void cancel(const std::string& key);
    void cancelAll();
    bool isRunning(const std::string& key) const { return running_.count(key) != 0; }

    static double ease(Curve curve, double progress);

private:
    struct Running {
        std::uint64_t serial = 0;
        platform::RunLoop::TimePoint start;
        Duration duration{};
        Curve curve = Curve::Linear;
        Step step;
        Duration interval{};
        platform::RunLoop::TimePoint next;
    };

    void frame();
    void scheduleFrame();
    // The next frame of its grid after `now`, or its end where that comes first.
    static platform::RunLoop::TimePoint nextStep(const Running& running, platform::RunLoop::TimePoint now);

    platform::RunLoop& loop_;
    std::map<std::string, Running> running_;
    std::uint64_t serial_ = 0;
    platform::RunLoop::TimerId timer_ = 0;
    platform::RunLoop::TimePoint timerAt_;
};
