#pragma once

#include "platform/RunLoop.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class AssetCache;
class CameraViewController;

// One photo taken on the camera screen as its user takes it: the device
// held so, the capture button in photo mode, "Skip" in the description
// dialog; the stored stamped JPEG is then copied to a file. The still
// arrives from the camera's thread, so the flow is watched on the loop for
// a bounded while. Main run loop only; everything outlives the shot.
class PhotoShot {
public:
    using Done = std::function<void(bool written)>;

    PhotoShot(platform::RunLoop& loop, CameraViewController& screen, AssetCache& assets, std::filesystem::path file,
              Done done);
    ~PhotoShot();
    PhotoShot(const PhotoShot&) = delete;
    PhotoShot& operator=(const PhotoShot&) = delete;

    // `hold` is a device orientation code; none keeps the one the screen
    // has. The button is pressed once the stamp has caught up with it.
    void take(std::optional<int32_t> hold);

private:
    void press();
    void check();
    void finish(bool written);

    platform::RunLoop& loop_;
    CameraViewController& screen_;
    AssetCache& assets_;
    std::filesystem::path file_;
    Done done_;
    std::optional<std::string> before_;
    std::optional<platform::RunLoop::TimerId> watch_;
    int checks_ = 0;
};
