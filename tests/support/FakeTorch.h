#pragma once

#include "platform/Torch.h"

#include <vector>

namespace testsupport {

// A torch that records the modes it was set to; with `flash` false it has
// none and refuses them.
class FakeTorch final : public platform::Torch {
public:
    FakeTorch(bool flash, std::vector<platform::TorchMode>& modes) : flash_(flash), modes_(modes) {}
    bool hasFlash() const override { return flash_; }
    bool setTorchMode(platform::TorchMode mode) override
    {
        if (!flash_)
            return false;
        modes_.push_back(mode);
        return true;
    }
    platform::TorchMode torchMode() const override { return modes_.empty() ? platform::TorchMode::Off : modes_.back(); }

private:
    bool flash_;
    std::vector<platform::TorchMode>& modes_;
};

}  // namespace testsupport
