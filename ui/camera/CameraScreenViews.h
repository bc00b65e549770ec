#pragma once

#include "ui/camera/CameraPreviewView.h"
#include "ui/camera/CompassView.h"
#include "ui/camera/NightVisionControlsView.h"
#include "ui/camera/StampViews.h"
#include "ui/camera/ThumbnailButton.h"
#include "ui/kit/PointButton.h"
#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"

// The camera screen's views; the root owns them all.
struct CameraScreenViews {
    PointView* root = nullptr;
    PointView* viewMain = nullptr;
    CameraPreviewView* baseView = nullptr;

    // The top area: a shade, the bar with the back button, the heading
    // strip and the demo marker, and the read-out lines.
    PointView* viewTop = nullptr;
    PointView* viewTopBg = nullptr;
    PointView* topBar = nullptr;
    PointButton* btnBack = nullptr;
    CompassView* compassView = nullptr;
    PointLabel* lblDemo = nullptr;
    PointLabel* lblCordInfo = nullptr;
    PointLabel* lblAddress = nullptr;
    PointLabel* lblTimeDateInfo = nullptr;

    // The camera controls over the picture: the bottom bar (which also
    // holds the thumbnail), the night-vision panel above it, and the zoom
    // and amplification controls above that.
    NightVisionControlsView* controls = nullptr;
    ThumbnailButton* previewImageView = nullptr;

    // Hidden; the capture flow renders them.
    PortraitStamp photo;
    LandscapeStamp photoLand;
};
