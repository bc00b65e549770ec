/*
 * Turns taps and held buttons on the camera screen into camera calls, then writes the outcome back
 * to the view. Held buttons reach repeatTick by tag, which steps the stored gain or zoom through
 * exposureTo or zoomTo; those clamp the value and update filter, gauge and label together. Resets
 * go through the same two setters, so stored values and display stay in step. The photo or video
 * choice is held here, while torch and recording state are read from the camera.
 */
#include "ui/camera/NightVisionControls.h"

#include "camera/AffineTransform.h"
#include "camera/CameraController.h"
#include "ui/logic/GaugeTexts.h"

NightVisionControls::NightVisionControls(NightVisionControlsView& view, CameraController& camera,
                                         platform::RunLoop& loop)
    : view_(view),
      camera_(camera),
      animator_(loop),
      repeat_(loop, [this](int64_t tag, double step) { repeatTick(tag, step); })
{
    connectButtons();
}

void NightVisionControls::connectButtons()
{
    const auto on = [](PointButton& button, auto handler) {
        button.setTapAction([handler](PointButton*) { handler(); });
    };
    on(view_.btnColorCamera(), [this] { colorModeButton(); });
    on(view_.btnNorm(), [this] { btnNormTap(); });
    on(view_.btnHigh(), [this] { btnHighTap(); });
    on(view_.btnMax(), [this] { btnMaxTap(); });
    on(view_.btnFlash(), [this] { switchFlash(); });
    on(view_.btnRotate(), [this] { rotateCamera(); });
    on(view_.btnRefresh(), [this] { refreshCamera(); });
    view_.captureModeButton().setTapAction([this](PointButton* button) { captureModeButtonSlide(*button); });
    for (PointButton* button : {&view_.btnAmpUp(), &view_.btnAmpDown(), &view_.btnZoomIn(), &view_.btnZoomOut()}) {
        button->setTouchDownAction([this](PointButton* pressed) { btnsTouchDown(*pressed); });
        button->setTouchUpAction([this](PointButton*) { btnsTouchUp(); });
    }
}

void NightVisionControls::colorModeButton()
{
    btnNormTap();
    PointButton& button = view_.btnColorCamera();
    button.setSelected(!button.isSelected());
    // The fade starts from the alpha in force, so a tap while the panel stands at 0.4 runs on from
    // 0.4 instead of jumping to 0 or 1 first.
    const double from = view_.modsAlpha();
    const double to = button.isSelected() ? 1 : 0;
    animator_.animate("mods", kPanelFade, Animator::Curve::EaseInOut,
                      [this, from, to](double progress) { view_.setModsAlpha(from + (to - from) * progress); });
}

void NightVisionControls::btnNormTap() { selectMode(view_.btnNorm(), 0); }

void NightVisionControls::btnHighTap() { selectMode(view_.btnHigh(), 1); }

void NightVisionControls::btnMaxTap() { selectMode(view_.btnMax(), 2); }

void NightVisionControls::selectMode(PointButton& chosen, int64_t mode)
{
    for (PointButton* button : {&view_.btnNorm(), &view_.btnHigh(), &view_.btnMax()})
        button->setSelected(button == &chosen);
    drawerClosedWithMode(mode);
}

void NightVisionControls::drawerClosedWithMode(int64_t mode)
{
    // The range is checked on the 64-bit value, before the cast could fold a large number into 0
    // to 2.
    if (mode >= 0 && mode <= 2)
        camera_.setNvMode(static_cast<int32_t>(mode));
}

void NightVisionControls::repeatTick(int64_t tag, double step)
{
    // Odd tags raise and even tags lower; an unlisted tag changes nothing.
    switch (tag) {
    case 1:
        exposureTo(currentExp_ + step);
        break;
    case 2:
        exposureTo(currentExp_ - step);
        break;
    case 3:
        zoomTo(currentZoom_ + step);
        break;
    case 4:
        zoomTo(currentZoom_ - step);
        break;
    default:
        break;
    }
}

void NightVisionControls::exposureTo(double gain)
{
    // The clamped value is what is stored, so holding plus at the limit builds up no excess: at 5,
    // the next minus step lowers the gain at once.
    currentExp_ = GaugeTexts::clampedGain(gain);
    camera_.exposureFilter()->setExposure(static_cast<float>(currentExp_));
    view_.progressAmp().setValue(GaugeTexts::gainGaugeValue(currentExp_));
    view_.lblAmpProgress().setText(QString::fromStdString(GaugeTexts::gainLabel(currentExp_)));
}

void NightVisionControls::zoomTo(double zoom)
{
    currentZoom_ = GaugeTexts::clampedZoom(zoom);
    const auto factor = static_cast<float>(currentZoom_);
    camera_.transformFilter()->setAffineTransform(AffineTransform::scale(factor, factor));
    view_.lblZoomProgress().setText(QString::fromStdString(GaugeTexts::zoomLabel(currentZoom_)));
    view_.progressZoom().setValue(GaugeTexts::zoomGaugeValue(currentZoom_));
}

void NightVisionControls::resetControls()
{
    zoomTo(1);
    exposureTo(0);
}

void NightVisionControls::switchFlash()
{
    camera_.switchFlash();
    // The button shows what the camera reports after the switch, not a flip of its own state, so
    // the two cannot drift apart here.
    view_.btnFlash().setSelected(camera_.isFlashOn());
}

void NightVisionControls::rotateCamera()
{
    camera_.rotateCamera();
    // Gain, zoom and mode return to their starting values once the camera has been switched;
    // refreshCamera resets gain and zoom but keeps the chosen mode.
    resetControls();
    btnNormTap();
}

void NightVisionControls::refreshCamera()
{
    camera_.refreshCamera();
    resetControls();
}

void NightVisionControls::captureModeButtonSlide(PointButton& button)
{
    if (isCapturing())
        return;
    // Must come before the branches, whose helpers flip videoCaptureMode_: in photo mode it is
    // false here, so the switch lights and video mode follows.
    button.setSelected(!videoCaptureMode_);
    if (videoCaptureMode_) {
        captureModePhoto();
        view_.setTimeShown(false);
    } else {
        captureModeVideo();
        view_.setTimeShown(true);
    }
}

// Leaves the switch and the time panel as they are; captureModeButtonSlide sets those.
void NightVisionControls::captureModePhoto()
{
    view_.icCamera().setHighlighted(true);
    view_.icVideo().setHighlighted(false);
    videoCaptureMode_ = false;
    view_.setCaptureImages("btnPhoto", "btnPhotoPush");
}

void NightVisionControls::captureModeVideo()
{
    view_.icCamera().setHighlighted(false);
    view_.icVideo().setHighlighted(true);
    videoCaptureMode_ = true;
    view_.setCaptureImages("btnVideo", "btnVideoPush");
}

bool NightVisionControls::isCapturing() const { return camera_.isRecording(); }
