#include "platform/ManualRunLoop.h"
#include "ui/logic/Animator.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = platform::RunLoop::TimePoint;

// The virtual times at which one animation stepped, with the progress.
struct Steps {
    std::vector<std::pair<Clock, double>> seen;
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
    loop.advance(7ms);
    second.animate("b", 50ms, Animator::Curve::Linear, b.recorder(loop));
    loop.advance(300ms);

    ASSERT_FALSE(a.seen.empty());
    ASSERT_FALSE(b.seen.empty());
    // Every step but the last lands on the grid, and the grid is shared.
    for (const Steps* steps : {&a, &b}) {
        for (size_t i = 0; i + 1 < steps->seen.size(); ++i)
            EXPECT_EQ(steps->seen[i].first.time_since_epoch() % Animator::kFrame, Animator::Duration::zero()) << i;
    }
    EXPECT_EQ(a.seen.front().first, b.seen.front().first);
    EXPECT_EQ(a.seen.back(), std::make_pair(start + 100ms, 1.0));
    EXPECT_EQ(b.seen.back(), std::make_pair(start + 57ms, 1.0));
    EXPECT_FALSE(first.isRunning("a"));
}

TEST(Animator, AStepMayReplaceOrCancelAnotherAnimation)
{
    platform::ManualRunLoop loop;
    Animator animator(loop);
    Steps replaced;
    Steps replacement;
    int cancelledSteps = 0;
    animator.animate("cancelled", 100ms, Animator::Curve::Linear, [&](double) { ++cancelledSteps; });
    animator.animate("replaced", 100ms, Animator::Curve::Linear, [&](double progress) {
        replaced.seen.emplace_back(loop.now(), progress);
        animator.cancel("cancelled");
        animator.animate("replaced", 30ms, Animator::Curve::Linear, replacement.recorder(loop));
    });
    loop.advance(200ms);
    EXPECT_EQ(replaced.seen.size(), 1u);
    EXPECT_LE(cancelledSteps, 1);
    ASSERT_FALSE(replacement.seen.empty());
    EXPECT_EQ(replacement.seen.back().second, 1.0);
    EXPECT_EQ(replacement.seen.back().first, replaced.seen.front().first + 30ms);
    EXPECT_FALSE(animator.isRunning("cancelled"));
}

}  // namespace
