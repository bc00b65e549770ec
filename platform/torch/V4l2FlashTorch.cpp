/*
 * Lights a flash LED steadily through two V4L2 controls; the constructor decides once whether the
 * device can do so, and the controls are kept only if it can.
 */
#include "platform/torch/V4l2FlashTorch.h"

#include <linux/videodev2.h>

namespace platform {

V4l2FlashTorch::V4l2FlashTorch(std::unique_ptr<FlashControls> controls)
{
    if (!controls)
        return;
    const auto mode = controls->range(V4L2_CID_FLASH_LED_MODE);
    // The range must span none to torch, and the item is asked for as well because a menu may have
    // gaps within its range.
    if (!mode || mode->minimum > V4L2_FLASH_LED_MODE_NONE || mode->maximum < V4L2_FLASH_LED_MODE_TORCH ||
        !controls->hasMenuItem(V4L2_CID_FLASH_LED_MODE, V4L2_FLASH_LED_MODE_TORCH))
        return;
    if (const auto intensity = controls->range(V4L2_CID_FLASH_TORCH_INTENSITY))
        brightest_ = intensity->maximum;
    // Taken over last, so that each early return leaves controls_ null, which is what hasFlash()
    // tests.
    controls_ = std::move(controls);
}

V4l2FlashTorch::~V4l2FlashTorch()
{
    if (mode_ == TorchMode::On)
        setTorchMode(TorchMode::Off);
}

bool V4l2FlashTorch::setTorchMode(TorchMode mode)
{
    if (!controls_)
        return false;
    // The intensity first, so that the LED never lights at another.
    if (mode == TorchMode::On && brightest_ && !controls_->set(V4L2_CID_FLASH_TORCH_INTENSITY, *brightest_))
        return false;
    const int32_t ledMode = mode == TorchMode::On ? V4L2_FLASH_LED_MODE_TORCH : V4L2_FLASH_LED_MODE_NONE;
    if (!controls_->set(V4L2_CID_FLASH_LED_MODE, ledMode))
        return false;
    mode_ = mode;
    return true;
}

}  // namespace platform
