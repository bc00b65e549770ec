#pragma once

#include "platform/Torch.h"
#include "platform/torch/FlashControls.h"

#include <memory>
#include <optional>

namespace platform {

// The flash LED of a V4L2 camera kept lit in its torch mode: on sets the
// torch intensity to its highest (where the device has that control), then
// the LED mode to torch; off sets the LED mode to none. A device whose LED
// mode control offers no torch has no flash, and the torch does nothing.
// A torch left on is switched off when destroyed.
class V4l2FlashTorch final : public Torch {
public:
    explicit V4l2FlashTorch(std::unique_ptr<FlashControls> controls);
    ~V4l2FlashTorch() override;
    V4l2FlashTorch(const V4l2FlashTorch&) = delete;
    V4l2FlashTorch& operator=(const V4l2FlashTorch&) = delete;

    bool hasFlash() const override { return controls_ != nullptr; }
    bool setTorchMode(TorchMode mode) override;
    TorchMode torchMode() const override { return mode_; }

private:
    std::unique_ptr<FlashControls> controls_;  // null: no torch mode
    std::optional<int32_t> brightest_;
    TorchMode mode_ = TorchMode::Off;
};

}  // namespace platform
