#pragma once

#include "ui/camera/CaptureIndicator.h"
#include "ui/camera/RingGauge.h"
#include "ui/kit/PointButton.h"
#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"

#include <QString>

class QGraphicsOpacityEffect;

// The camera screen's controls over the picture: the bottom bar (panel
// button, capture button, capture-mode switch and its indicators), the
// night-vision panel of the three modes just above it, the amplification
// and zoom controls above that, the recording-time panel, and a column of
// torch, camera-switch and refresh buttons. With the night-vision panel the
// choice of the read-out's notation (LAT/LON, UTM, MGRS) shows at the top,
// beside the column and beneath the coordinate line it changes. It fills
// the frame it is given (the screen below its top bar) and takes touches
// only on its controls, so taps elsewhere reach the picture beneath. Beyond
// showing the capture button's pushed artwork while it is held it has no
// behaviour of its own; NightVisionControls and the read-out wire it.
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
    PointView& viewGrid() { return *viewGrid_; }
    PointButton& btnLatLon() { return *btnLatLon_; }
    PointButton& btnUtm() { return *btnUtm_; }
    PointButton& btnMgrs() { return *btnMgrs_; }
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

    // The transparency of the night-vision panel and of the notation's
    // choice; at 0 they are hidden and take no touch.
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
    PointView* viewGrid_;
    QGraphicsOpacityEffect* gridOpacity_;
    PointButton* btnLatLon_;
    PointButton* btnUtm_;
    PointButton* btnMgrs_;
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
