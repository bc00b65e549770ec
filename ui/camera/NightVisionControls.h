#pragma once

#include "ui/camera/NightVisionControlsView.h"
#include "ui/kit/PointButton.h"
#include "ui/logic/Animator.h"
#include "ui/logic/HoldToRepeat.h"

#include <cstdint>

class CameraController;

namespace platform {
class RunLoop;
}

// What the camera screen's controls do: each handler forwards to the
// camera controller and keeps the view's buttons, labels and gauges in step
// with it. Everything runs on the main loop, whose clock also drives the
// hold-to-repeat and the panel's fade.
class NightVisionControls {
public:
    static constexpr Animator::Duration kPanelFade = std::chrono::milliseconds(300);

    // `view`, `camera` and `loop` outlive the presenter. Gain 0, zoom 1 and
    // photo mode at the start; the labels and gauges keep the view's first
    // content until a value is set.
    NightVisionControls(NightVisionControlsView& view, CameraController& camera, platform::RunLoop& loop);

    // Opens or closes the night-vision panel, returning to mode 0 each time.
    void colorModeButton();
    void btnNormTap();
    void btnHighTap();
    void btnMaxTap();
    // Modes 0, 1 and 2 go to the camera; others are ignored.
    void drawerClosedWithMode(int64_t mode);

    void btnsTouchDown(const PointButton& button) { repeat_.touchDown(button.tag()); }
    void btnsTouchUp() { repeat_.touchUp(); }
    const HoldToRepeat& holdToRepeat() const { return repeat_; }

    // Clamped to -2 ... 5 and 1 ... 30.
    void exposureTo(double gain);
    void zoomTo(double zoom);
    void resetControls();

    void switchFlash();
    void rotateCamera();
    void refreshCamera();

    // Flips between photo and video, except while recording.
    void captureModeButtonSlide(PointButton& button);
    void captureModePhoto();
    void captureModeVideo();
    bool isCapturing() const;

    double currentExp() const { return currentExp_; }
    double currentZoom() const { return currentZoom_; }
    bool videoCaptureMode() const { return videoCaptureMode_; }

private:
    void selectMode(PointButton& chosen, int64_t mode);
    void repeatTick(int64_t tag, double step);
    void connectButtons();

    NightVisionControlsView& view_;
    CameraController& camera_;
    Animator animator_;
    HoldToRepeat repeat_;
    double currentExp_ = 0;
    double currentZoom_ = 1;
    bool videoCaptureMode_ = false;
};
