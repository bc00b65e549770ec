/*
 * Sends frames into a PreviewHandoff and runs the loop by hand, so the test decides when the view
 * gets its delivery. Between two runs the handoff holds just the newest frame and counts those it
 * replaced.
 */
#include "CameraTestFrames.h"
#include "camera/PreviewHandoff.h"
#include "platform/ManualRunLoop.h"

#include <gtest/gtest.h>

using namespace cameratest;

namespace {

struct ViewRecorder : FrameTarget {
    explicit ViewRecorder(const platform::RunLoop& loop) : loop(loop) {}
    void newFrame(const platform::SharedFrame& frame) override
    {
        EXPECT_TRUE(loop.isMainThread());
        frames.push_back(frame);
    }
    const platform::RunLoop& loop;
    std::vector<platform::SharedFrame> frames;
};

TEST(PreviewHandoffTest, ASlowViewGetsTheNewestFrameAndTheRestAreDropped)
{
    platform::ManualRunLoop loop;
    ViewRecorder view(loop);
    PreviewHandoff handoff(loop, view);
    // Weak pointers watch the frames without keeping them alive, so expiry proves that the handoff
    // let go.
    std::vector<std::weak_ptr<const platform::VideoFrame>> sent;
    for (int i = 0; i < 5; ++i) {
        const auto frame = shared(uniformFrame(1, 1, {i, 0, 0, 255}));
        sent.push_back(frame);
        handoff.newFrame(frame);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(sent[i].expired()) << "a replaced frame is let go at once: " << i;

    EXPECT_EQ(loop.runPending(), 1) << "one delivery for the whole burst";
    ASSERT_EQ(view.frames.size(), 1u);
    EXPECT_EQ(view.frames[0]->pixels[0], 4);
    EXPECT_EQ(handoff.droppedFrames(), 4u);

    handoff.newFrame(shared(uniformFrame(1, 1, {9, 0, 0, 255})));
    loop.runPending();
    ASSERT_EQ(view.frames.size(), 2u);
    EXPECT_EQ(view.frames[1]->pixels[0], 9);
    // This frame was delivered before another came, so the count stays.
    EXPECT_EQ(handoff.droppedFrames(), 4u);
}

TEST(PreviewHandoffTest, AFrameWaitingWhenTheHandoffGoesIsNotShown)
{
    platform::ManualRunLoop loop;
    ViewRecorder view(loop);
    auto handoff = std::make_unique<PreviewHandoff>(loop, view);
    handoff->newFrame(shared(uniformFrame(1, 1, {1, 2, 3, 4})));
    // The delivery may still be queued in the loop; running it now must neither reach the view nor
    // touch the destroyed handoff.
    handoff.reset();
    loop.runPending();
    EXPECT_TRUE(view.frames.empty());
}

}  // namespace
