#pragma once

#include "ui/kit/PointButton.h"
#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"
#include "ui/logic/Animator.h"
#include "ui/logic/HoldToRepeat.h"

#include <QString>

#include <cstdint>

class CameraController;
class QGraphicsOpacityEffect;

namespace platform {
class RunLoop;
}

// A ring that fills clockwise from the top with `value` of `maximum`.
class RingGauge : public PointView {
public:
    explicit RingGauge(double maximum, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    double maximum() const { return maximum_; }

protected:
    void paintInPoints(QPainter& painter) override;

private:
    double maximum_;
    double value_ = 0;
};

// The photo or video indicator beside the capture-mode switch, bright when
// highlighted.
class CaptureIndicator : public PointView {
public:
    enum class Glyph { Photo, Video };
    explicit CaptureIndicator(Glyph glyph, QWidget* parent = nullptr);

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

protected:
    void paintInPoints(QPainter& painter) override;

private:
    Glyph glyph_;
    bool highlighted_ = false;
};

// The camera screen's controls over the picture: the bottom bar (panel
// button, capture button, capture-mode switch and its indicators), the
// night-vision panel of the three modes just above it, the amplification
// and zoom controls above that, the recording-time panel, and a column of
// torch, camera-switch and refresh buttons. It fills the frame it is given
// (the screen below its top bar) and takes touches only on its controls,
// so taps elsewhere reach the picture beneath. Beyond showing the capture
// button's pushed artwork while it is held it has no behaviour of its own;
// the presenter below wires it.
class NightVisionControlsView : public PointView {
public:
    explicit NightVisionControlsView(QWidget* parent = nullptr);

    // Lays the controls out for the frame's width.
    void setFrame(const PointRect& frame) override;

    PointView& viewBottom() { return *viewBottom_; }
    PointButton& btnColorCamera() { return *btnColorCamera_; }
    PointView& viewMods() { return *viewMods_; }
    PointButton& btnNorm() { return *btnNorm_; }
    PointButton& btnHigh() { return *btnHigh_; }
    PointButton& btnMax() { return *btnMax_; }
    PointView& viewAmp() { return *viewAmp_; }
    RingGauge& progressAmp() { return *progressAmp_; }
    PointLabel& lblAmpProgress() { return *lblAmpProgress_; }
    PointView& viewZoom() { return *viewZoom_; }
    RingGauge& progressZoom() { return *progressZoom_; }
    PointLabel& lblZoomProgress() { return *lblZoomProgress_; }
    // The hold-to-repeat buttons, tagged 1 to 4: amplification up and
    // down, zoom in and out.
    PointButton& btnAmpUp() { return *btnAmpUp_; }
    PointButton& btnAmpDown() { return *btnAmpDown_; }
    PointButton& btnZoomIn() { return *btnZoomIn_; }
    PointButton& btnZoomOut() { return *btnZoomOut_; }
    PointButton& btnFlash() { return *btnFlash_; }
    PointButton& btnRotate() { return *btnRotate_; }
    PointButton& btnRefresh() { return *btnRefresh_; }
    PointButton& captureButton() { return *captureButton_; }
    PointButton& captureModeButton() { return *captureModeButton_; }
    CaptureIndicator& icCamera() { return *icCamera_; }
    CaptureIndicator& icVideo() { return *icVideo_; }
    // The recording-time panel and its label, for the capture to fill.
    PointView& viewTime() { return *viewTime_; }
    PointLabel& lblTime() { return *lblTime_; }

    // The night-vision panel's transparency; at 0 it is hidden and takes no touch.
    double modsAlpha() const { return modsAlpha_; }
    void setModsAlpha(double alpha);
    void setTimeShown(bool shown);

    // The capture button's artwork by name for its normal state and while
    // it is held down.
    void setCaptureImages(const QString& normal, const QString& highlighted);
    QString captureImage() const { return captureImage_; }
    QString captureImagePush() const { return captureImagePush_; }

private:
    void layoutControls();
    void updateMask();

    PointView* viewBottom_;
    PointButton* btnColorCamera_;
    PointButton* captureButton_;
    PointButton* captureModeButton_;
    CaptureIndicator* icCamera_;
    CaptureIndicator* icVideo_;
    PointView* viewMods_;
    QGraphicsOpacityEffect* modsOpacity_;
    PointButton* btnNorm_;
    PointButton* btnHigh_;
    PointButton* btnMax_;
    PointView* viewAmp_;
    PointButton* btnAmpUp_;
    PointButton* btnAmpDown_;
    RingGauge* progressAmp_;
    PointLabel* lblAmpProgress_;
    PointView* viewZoom_;
    PointButton* btnZoomIn_;
    PointButton* btnZoomOut_;
    RingGauge* progressZoom_;
    PointLabel* lblZoomProgress_;
    PointButton* btnFlash_;
    PointButton* btnRotate_;
    PointButton* btnRefresh_;
    PointView* viewTime_;
    PointLabel* lblTime_;
    double modsAlpha_ = 0;
    QString captureImage_;
    QString captureImagePush_;
};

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
