/*
 * Checks V4l2FlashTorch against a fake set of driver controls, and V4l2FlashDevice against device
 * nodes. FakeControls answers which controls and menu items exist and writes each accepted set
 * into a list owned by the test, so both the values and their order can be compared. The torch
 * owns its controls, and its destructor may still set one, so that list has to be declared before
 * the torch. The last test lights a real flash for a moment if the machine has one.
 */
#include "platform/torch/V4l2FlashDevice.h"
#include "platform/torch/V4l2FlashTorch.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

namespace {

using platform::TorchMode;

// A device's controls as a driver would list them, recording what is set.
struct FakeControls : platform::FlashControls {
    // The controls the device has, by id. An id left out is a control the device lacks.
    std::map<uint32_t, platform::FlashControlRange> ranges;
    std::vector<int32_t> menu{V4L2_FLASH_LED_MODE_NONE, V4L2_FLASH_LED_MODE_FLASH, V4L2_FLASH_LED_MODE_TORCH};
    // When true, set() fails and records nothing.
    bool refuses = false;
    // Points at the test's own list, since the fake itself is moved into the torch and dies with
    // it. It has to be set before an accepted set() call.
    std::vector<std::pair<uint32_t, int32_t>>* sets = nullptr;

    std::optional<platform::FlashControlRange> range(uint32_t id) override
    {
        const auto found = ranges.find(id);
        return found == ranges.end() ? std::nullopt : std::optional(found->second);
    }
    // Only the LED mode control has a menu here; an item of another id is reported as absent.
    bool hasMenuItem(uint32_t id, int32_t index) override
    {
        return id == V4L2_CID_FLASH_LED_MODE && std::find(menu.begin(), menu.end(), index) != menu.end();
    }
    bool set(uint32_t id, int32_t value) override
    {
        if (refuses)
            return false;
        sets->emplace_back(id, value);
        return true;
    }
};

// From none to torch, so the flash mode, which lies between them, is in range too.
constexpr platform::FlashControlRange kLedModes{V4L2_FLASH_LED_MODE_NONE, V4L2_FLASH_LED_MODE_TORCH};

TEST(V4l2FlashTorch, LightsTheTorchModeAtItsHighestIntensityWhereThereIsOne)
{
    using Sets = std::vector<std::pair<uint32_t, int32_t>>;
    // The intensity is expected before the mode, so that the LED comes on at its final strength.
    // 150 is the top of the 25 to 150 range given below.
    const struct {
        const char* device;
        bool intensity;
        Sets on;
    } cases[] = {
        {"with a torch intensity",
         true,
         {{V4L2_CID_FLASH_TORCH_INTENSITY, 150}, {V4L2_CID_FLASH_LED_MODE, V4L2_FLASH_LED_MODE_TORCH}}},
        {"without", false, {{V4L2_CID_FLASH_LED_MODE, V4L2_FLASH_LED_MODE_TORCH}}},
    };
    for (const auto& c : cases) {
        Sets sets;
        auto controls = std::make_unique<FakeControls>();
        controls->sets = &sets;
        controls->ranges[V4L2_CID_FLASH_LED_MODE] = kLedModes;
        if (c.intensity)
            controls->ranges[V4L2_CID_FLASH_TORCH_INTENSITY] = {25, 150};
        platform::V4l2FlashTorch torch(std::move(controls));
        ASSERT_TRUE(torch.hasFlash()) << c.device;
        EXPECT_TRUE(torch.setTorchMode(TorchMode::On));
        EXPECT_EQ(sets, c.on) << c.device;
        EXPECT_EQ(torch.torchMode(), TorchMode::On);
        // Emptied so that the next comparison covers switching off alone, which sets the mode and
        // leaves the intensity as it was.
        sets.clear();
        EXPECT_TRUE(torch.setTorchMode(TorchMode::Off));
        EXPECT_EQ(sets, (Sets{{V4L2_CID_FLASH_LED_MODE, V4L2_FLASH_LED_MODE_NONE}})) << c.device;
        EXPECT_EQ(torch.torchMode(), TorchMode::Off);
    }
}

TEST(V4l2FlashTorch, WithoutATorchModeOrWhenRefusedNothingChanges)
{
    std::vector<std::pair<uint32_t, int32_t>> sets;
    // Makes controls that would give a working torch, then lets the caller spoil one thing, so
    // each case differs from a good device in a single point.
    const auto controls = [&](auto change) {
        auto made = std::make_unique<FakeControls>();
        made->sets = &sets;
        made->ranges[V4L2_CID_FLASH_LED_MODE] = kLedModes;
        change(*made);
        return made;
    };
    // No LED mode control, one that stops at the flash, a menu that skips the torch.
    platform::V4l2FlashTorch none[] = {
        platform::V4l2FlashTorch(controls([](FakeControls& c) { c.ranges.clear(); })),
        platform::V4l2FlashTorch(controls([](FakeControls& c) { c.ranges[V4L2_CID_FLASH_LED_MODE].maximum = 1; })),
        platform::V4l2FlashTorch(controls([](FakeControls& c) { c.menu.pop_back(); })),
        platform::V4l2FlashTorch(nullptr),
    };
    // The last torch has null controls, which must behave like a device without a flash.
    for (auto& torch : none) {
        EXPECT_FALSE(torch.hasFlash());
        EXPECT_FALSE(torch.setTorchMode(TorchMode::On));
        EXPECT_EQ(torch.torchMode(), TorchMode::Off);
    }
    // Nothing was even tried on the four devices: an attempt would have been recorded, as these
    // fakes do not refuse.
    EXPECT_TRUE(sets.empty());

    platform::V4l2FlashTorch refused(controls([](FakeControls& c) { c.refuses = true; }));
    // The controls are all listed, so the flash counts as present. The mode must stay Off, because
    // it follows what the driver accepted and not what was asked for.
    EXPECT_TRUE(refused.hasFlash());
    EXPECT_FALSE(refused.setTorchMode(TorchMode::On));
    EXPECT_EQ(refused.torchMode(), TorchMode::Off);
}

TEST(V4l2FlashTorch, ATorchLeftOnIsSwitchedOffWhenDestroyed)
{
    using Sets = std::vector<std::pair<uint32_t, int32_t>>;
    Sets sets;
    // Both rounds write to the same list. The torch that was never lit must add nothing, so the
    // two entries expected after the loop come from the lit one: on, then off as its round ends.
    for (const bool lit : {false, true}) {
        auto controls = std::make_unique<FakeControls>();
        controls->sets = &sets;
        controls->ranges[V4L2_CID_FLASH_LED_MODE] = kLedModes;
        platform::V4l2FlashTorch torch(std::move(controls));
        if (lit)
            torch.setTorchMode(TorchMode::On);
    }
    EXPECT_EQ(sets, (Sets{{V4L2_CID_FLASH_LED_MODE, V4L2_FLASH_LED_MODE_TORCH},
                          {V4L2_CID_FLASH_LED_MODE, V4L2_FLASH_LED_MODE_NONE}}));
}

TEST(V4l2FlashDevice, AMissingNodeHasNoControls)
{
    // A failed open is no error in itself: the device can still be asked, and answers that it has
    // no range and that nothing was set.
    platform::V4l2FlashDevice device("/dev/video-none");
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.range(V4L2_CID_FLASH_LED_MODE));
    EXPECT_FALSE(device.set(V4L2_CID_FLASH_LED_MODE, V4L2_FLASH_LED_MODE_TORCH));
}

TEST(V4l2FlashDevice, LightsARealFlashWhereThereIsOne)
{
    std::error_code error;
    // With the error code, a /dev that cannot be opened gives an empty walk, and the test ends in
    // the skip below.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        // Finding "video" at position 0 is a test for the name's beginning, so video0 passes.
        if (entry.path().filename().string().rfind("video", 0) != 0)
            continue;
        platform::V4l2FlashTorch torch(std::make_unique<platform::V4l2FlashDevice>(entry.path().string()));
        if (!torch.hasFlash())
            continue;
        EXPECT_TRUE(torch.setTorchMode(TorchMode::On)) << entry.path();
        EXPECT_TRUE(torch.setTorchMode(TorchMode::Off)) << entry.path();
        // One device with a flash is enough, so the others are left alone.
        return;
    }
    GTEST_SKIP() << "no V4L2 device with a flash on this machine";
}

}  // namespace
