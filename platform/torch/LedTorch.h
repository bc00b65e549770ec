#pragma once

#include "platform/Torch.h"

#include <filesystem>

namespace platform {

// A Linux LED class device that lights the scene: the first entry under the
// root (after sorting) whose name holds "flash" or "torch" and that has a
// brightness and a max_brightness. On is its maximum brightness. None
// found: a torch without flash that does nothing.
class LedTorch final : public Torch {
public:
    explicit LedTorch(std::filesystem::path root = "/sys/class/leds");

    bool hasFlash() const override { return !device_.empty(); }
    bool setTorchMode(TorchMode mode) override;
    TorchMode torchMode() const override { return mode_; }
    const std::filesystem::path& device() const { return device_; }

private:
    std::filesystem::path device_;
    long maxBrightness_ = 0;
    TorchMode mode_ = TorchMode::Off;
};

}  // namespace platform
