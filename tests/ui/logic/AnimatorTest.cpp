/*
 * Runs animations on a loop with virtual time and checks when their steps fall. Steps records the
 * time and progress of each call, so a test can start animations at uneven moments, advance the
 * loop well past their end and then inspect the whole sequence. Frames lie on a grid of absolute
 * time shared by different animators, while the last step comes at the exact end, on the grid or
 * not.
 */
#include "platform/ManualRunLoop.h"
#include "ui/logic/Animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = platform::RunLoop::TimePoint;

// The virtual times at which one animation stepped, with the progress.
struct Steps {
    std::vector<std::pair<Clock, double>> seen;
    // The returned step keeps this and the loop by reference, so both must outlive the animation.
    Animator::Step recorder(platform::RunLoop& loop)
    {
        return [this, &loop](double progress) { seen.emplace_back(loop.now(), progress); };
    }
};

TEST(Animator, AnimationsOfSeveralAnimatorsStepInTheSameFramesAndEndOnTime)
{
    platform::ManualRunLoop loop;
    const Clock start = loop.now();
    Animator first(loop);
    Animator second(loop);
    Steps a;
    Steps b;
    first.animate("a", 100ms, Animator::Curve::Linear, a.recorder(loop));
    // The second animation starts 7 ms late, yet its first step must share a frame with the first
    // one's. Its end stays its own: 7 + 50 = 57 ms.
    loop.advance(7ms);
    second.animate("b", 50ms, Animator::Curve::Linear, b.recorder(loop));
    loop.advance(300ms);

    ASSERT_FALSE(a.seen.empty());
    ASSERT_FALSE(b.seen.empty());
    // Every step but the last lands on the grid, and the grid is shared.
    for (const Steps* steps : {&a, &b}) {
        // Writing i + 1 < size leaves out the last step, which may lie off the grid.
        for (size_t i = 0; i + 1 < steps->seen.size(); ++i)
            EXPECT_EQ(steps->seen[i].first.time_since_epoch() % Animator::kFrame, Animator::Duration::zero()) << i;
    }
    EXPECT_EQ(a.seen.front().first, b.seen.front().first);
    EXPECT_EQ(a.seen.back(), std::make_pair(start + 100ms, 1.0));
    EXPECT_EQ(b.seen.back(), std::make_pair(start + 57ms, 1.0));
    EXPECT_FALSE(first.isRunning("a"));
}

TEST(Animator, ASlowerAnimationStepsOnEveryNthFrameOfTheSharedGridAndEndsOnTime)
{
    platform::ManualRunLoop loop;
    const Clock start = loop.now();
    Animator animator(loop);
    Steps full;
    Steps half;
    loop.advance(5ms);
    animator.animate("full", 100ms, Animator::Curve::Linear, full.recorder(loop));
    // The final argument makes it step on every second frame.
    animator.animate("half", 100ms, Animator::Curve::Linear, half.recorder(loop), 2);
    loop.advance(300ms);

    ASSERT_GE(half.seen.size(), 3u);
    for (size_t i = 0; i + 1 < half.seen.size(); ++i) {
        EXPECT_EQ(half.seen[i].first.time_since_epoch() % (2 * Animator::kFrame), Animator::Duration::zero()) << i;
        EXPECT_NE(std::find(full.seen.begin(), full.seen.end(), half.seen[i]), full.seen.end()) << i;
    }
    // Half as many frames, plus one for the closing step at 5 + 100 = 105 ms.
    EXPECT_LE(half.seen.size(), full.seen.size() / 2 + 1);
    EXPECT_EQ(half.seen.back(), std::make_pair(start + 105ms, 1.0));
    EXPECT_EQ(full.seen.back(), half.seen.back());
}

TEST(Animator, AStepMayReplaceOrCancelAnotherAnimation)
{
    platform::ManualRunLoop loop;
    Animator animator(loop);
    Steps replaced;
    Steps replacement;
    int cancelledSteps = 0;
    animator.animate("cancelled", 100ms, Animator::Curve::Linear, [&](double) { ++cancelledSteps; });
    // The step replaces the animation it belongs to while it is still running, so the animator
    // must cope with its entry changing during the call.
    animator.animate("replaced", 100ms, Animator::Curve::Linear, [&](double progress) {
        replaced.seen.emplace_back(loop.now(), progress);
        animator.cancel("cancelled");
        animator.animate("replaced", 30ms, Animator::Curve::Linear, replacement.recorder(loop));
    });
    loop.advance(200ms);
    EXPECT_EQ(replaced.seen.size(), 1u);
    // One step is allowed because the cancelled animation may have its turn earlier in the same
    // frame.
    EXPECT_LE(cancelledSteps, 1);
    ASSERT_FALSE(replacement.seen.empty());
    EXPECT_EQ(replacement.seen.back().second, 1.0);
    // The new 30 ms count from the step that started the replacement, not from the original start.
    EXPECT_EQ(replacement.seen.back().first, replaced.seen.front().first + 30ms);
    EXPECT_FALSE(animator.isRunning("cancelled"));
}

}  // namespace
