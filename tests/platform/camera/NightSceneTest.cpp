#include "platform/camera/synthetic/NightScene.h"

#include <gtest/gtest.h>

namespace {

using platform::NightScene;

struct Shot {
    double seconds;
    double iso;
    double exposure;
    uint64_t frame;
};

platform::VideoFrame take(NightScene& scene, const Shot& shot)
{
    return scene.render(shot.seconds, shot.iso, shot.exposure, shot.frame);
}

// The scene keeps its toned background and grain between frames: a frame
// is the same whatever the scene drew before it, also after its lamps
// moved away or the exposure changed.
TEST(NightScene, AFrameIsTheSameWhateverCameBefore)
{
    const Shot shot{12.5, 1200, 1.0 / 30, 375};
    const Shot others[] = {
        {0, 1200, 1.0 / 30, 0},      // the lamps elsewhere
        {12.5, 3000, 1.0 / 3, 375},  // another exposure
        {40, 100, 1.0 / 500, 1200},  // a dark one, little grain
    };
    NightScene fresh(360, 640, 1);
    const platform::VideoFrame wanted = take(fresh, shot);
    for (const Shot& other : others) {
        NightScene scene(360, 640, 1);
        take(scene, other);
        EXPECT_EQ(take(scene, shot).pixels, wanted.pixels) << other.seconds << " " << other.iso;
    }
}

TEST(NightScene, TheLampsMoveAndTheGrainChangesFromFrameToFrame)
{
    NightScene scene(360, 640, 1);
    const platform::VideoFrame first = take(scene, {1, 1200, 1.0 / 30, 30});
    const auto differing = [&](const platform::VideoFrame& other) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < first.pixels.size(); ++i)
            count += first.pixels[i] != other.pixels[i];
        return count;
    };
    // The same grain, the car ten seconds on: only round the lamps.
    const std::size_t moved = differing(take(scene, {11, 1200, 1.0 / 30, 30}));
    EXPECT_GT(moved, 0u);
    EXPECT_LT(moved, first.pixels.size() / 10);
    // Another frame's grain: all over.
    EXPECT_GT(differing(take(scene, {1, 1200, 1.0 / 30, 31})), first.pixels.size() / 2);
}

}  // namespace
