#pragma once

#include <functional>
#include <memory>

namespace platform {

enum class TorchMode { Off, On };

// The light beside the camera, kept on as a torch: every LED of it. Main
// loop only. The back-ends switch off a light they left on when destroyed,
// so that the app's quit leaves none lit.
class Torch {
public:
    virtual ~Torch() = default;
    // Without a flash the torch does nothing and says so here.
    virtual bool hasFlash() const = 0;
    // False when there is no flash or the device refused.
    virtual bool setTorchMode(TorchMode mode) = 0;
    virtual TorchMode torchMode() const = 0;
};

using TorchFactory = std::function<std::unique_ptr<Torch>()>;

}  // namespace platform
