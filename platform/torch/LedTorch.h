#pragma once

#include "platform/Torch.h"

#include <filesystem>
#include <vector>

namespace platform {

// The Linux LED class devices that light the scene: every entry under the
// root whose name holds "flash" or "torch" and that has a brightness and a
// max_brightness (a camera's flash is often several, "a:torch" and
// "b:flash"), switched together. On is each one's maximum brightness. None
// found: a torch without flash that does nothing. LEDs left on are switched
// off when the torch is destroyed.
class LedTorch final : public Torch {
public:
    explicit LedTorch(std::filesystem::path root = "/sys/class/leds");
    ~LedTorch() override;
    LedTorch(const LedTorch&) = delete;
    LedTorch& operator=(const LedTorch&) = delete;

    bool hasFlash() const override { return !leds_.empty(); }
    // False when any LED refused; the others are switched all the same.
    bool setTorchMode(TorchMode mode) override;
    TorchMode torchMode() const override { return mode_; }
    // The LED folders switched, in order of name.
    std::vector<std::filesystem::path> devices() const;

private:
    struct Led {
        std::filesystem::path folder;
        long maxBrightness;
    };
    std::vector<Led> leds_;
    TorchMode mode_ = TorchMode::Off;
    bool mayBeLit_ = false;
};

}  // namespace platform
