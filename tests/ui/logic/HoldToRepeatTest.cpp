/*
 * Checks a button that repeats while held, on a manual clock that makes tick times exact. A touch
 * ticks at once with step 0.1, and each further tick comes 100 ms later with the step grown by
 * 0.1. Releasing cancels nothing by itself: a tick already scheduled looks at the pressed state
 * when it falls due, which is why a quick second press can revive an old chain.
 */
#include "platform/ManualRunLoop.h"
#include "ui/logic/HoldToRepeat.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

struct Tick {
    int64_t tag;
    double step;
    platform::RunLoop::Duration at;
};

// A repeater on the manual loop that records every tick with its time.
struct Rig {
    platform::ManualRunLoop loop;
    // Initialised from loop, so it must stay declared after it. The repeater comes last because
    // its callback uses the members above.
    const platform::RunLoop::TimePoint start = loop.now();
    std::vector<Tick> ticks;
    HoldToRepeat repeat{loop, [this](int64_t tag, double step) { ticks.push_back({tag, step, loop.now() - start}); }};

    std::vector<double> steps() const
    {
        std::vector<double> seen;
        for (const auto& tick : ticks)
            seen.push_back(tick.step);
        return seen;
    }
};

void expectSteps(const std::vector<double>& seen, const std::vector<double>& wanted)
{
    // A wrong count ends this helper here, before the loop could index past the end of seen.
    ASSERT_EQ(seen.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i)
        EXPECT_NEAR(seen[i], wanted[i], 1e-9) << i;
}

TEST(HoldToRepeat, AHeldButtonTicksAtOnceThenEveryTenthWithAGrowingStep)
{
    Rig rig;
    rig.repeat.touchDown(3);
    EXPECT_EQ(rig.ticks.size(), 1u) << "the first tick comes with the touch";
    rig.loop.advance(450ms);
    rig.repeat.touchUp();
    rig.loop.advance(1s);

    expectSteps(rig.steps(), {0.1, 0.2, 0.3, 0.4, 0.5});
    for (size_t i = 0; i < rig.ticks.size(); ++i) {
        EXPECT_EQ(rig.ticks[i].tag, 3);
        EXPECT_EQ(rig.ticks[i].at, i * 100ms);
    }
    EXPECT_FALSE(rig.repeat.isPressed());
    // The tag outlives the release; only isPressed tells whether the button is still held.
    EXPECT_EQ(rig.repeat.pressedTag(), 3);
}

TEST(HoldToRepeat, AShortTapIsExactlyOneTickAndTheNextPressStartsTheStepAnew)
{
    Rig rig;
    EXPECT_DOUBLE_EQ(rig.repeat.step(), 0.1);
    rig.repeat.touchDown(1);
    rig.loop.advance(50ms);
    rig.repeat.touchUp();
    rig.loop.advance(1s);
    expectSteps(rig.steps(), {0.1});

    rig.repeat.touchDown(2);
    rig.repeat.touchUp();
    rig.loop.advance(1s);
    expectSteps(rig.steps(), {0.1, 0.1});
    EXPECT_EQ(rig.ticks.back().tag, 2);
}

TEST(HoldToRepeat, APressWithinATickOfTheReleaseRunsTwoChainsOnTheSharedStep)
{
    Rig rig;
    rig.repeat.touchDown(1);  // ticks at 0, 100
    rig.loop.advance(150ms);
    rig.repeat.touchUp();
    rig.loop.advance(20ms);
    // The new press resets the shared step to 0.1 but leaves the old chain's tick at 200
    // scheduled. From then on both chains raise the same step.
    rig.repeat.touchDown(1);  // at 170: the old chain's tick at 200 finds it held
    rig.loop.advance(130ms);  // to 300
    rig.repeat.touchUp();
    rig.loop.advance(1s);

    // 0: 0.1, 100: 0.2, 170: new chain 0.1, 200: old 0.2, 270: new 0.3, 300: old 0.4
    expectSteps(rig.steps(), {0.1, 0.2, 0.1, 0.2, 0.3, 0.4});
    std::vector<platform::RunLoop::Duration> times;
    for (const auto& tick : rig.ticks)
        times.push_back(tick.at);
    EXPECT_EQ(times, (std::vector<platform::RunLoop::Duration>{0ms, 100ms, 170ms, 200ms, 270ms, 300ms}));
}

TEST(HoldToRepeat, PendingTicksEndWithTheRepeater)
{
    platform::ManualRunLoop loop;
    int ticks = 0;
    {
        HoldToRepeat repeat(loop, [&](int64_t, double) { ++ticks; });
        repeat.touchDown(4);
    }
    // The tick due at 100 ms outlives the inner block, yet must not call into the destroyed
    // repeater.
    loop.advance(1s);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
