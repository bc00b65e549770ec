#pragma once

#include "ui/kit/PointButton.h"
#include "ui/kit/PointImageView.h"
#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"
#include "ui/main/ArcView.h"
#include "ui/main/BearingConeView.h"
#include "ui/main/CalibrationOverlay.h"
#include "ui/main/GoogleMapView.h"
#include "ui/main/HeadingMarkerView.h"
#include "ui/main/PlatformMapView.h"
#include "ui/main/RotatingImageView.h"
#include "ui/main/SpinningButton.h"

#include <vector>

// The main screen's elements by their outlet names. The views belong to the
// screen's root view, which owns them as its widget tree.
struct MainScreenViews {
    PointView* root = nullptr;
    PointImageView* bgMain = nullptr;
    PointView* viewBottomBgForX = nullptr;
    PointView* viewMain = nullptr;

    // Where the position comes from, in the strip above the tabs; hidden
    // until a status is known.
    PointView* viewSourceStatus = nullptr;
    PointLabel* lblSourceStatus = nullptr;
    PointLabel* lblDemo = nullptr;
    PointLabel* lblNetwork = nullptr;
    PointButton* btnNetwork = nullptr;  // selected: the network is on
    // The calibration prompt over the compass card, on every tab; hidden.
    CalibrationOverlay* viewCalibration = nullptr;

    // Tab bar.
    PointView* viewTabs = nullptr;
    PointButton* btnCompass = nullptr;
    PointButton* btnMap = nullptr;
    PointButton* btnWeather = nullptr;

    // Compass tab.
    PointView* viewCompass = nullptr;
    PointView* compassView = nullptr;
    PointView* secondPartOfCompassView = nullptr;
    PointView* viewCompassOptions = nullptr;
    PointView* viewCompassBorder = nullptr;
    RotatingImageView* imgBigCompass = nullptr;
    RotatingImageView* compass = nullptr;
    ArcView* arcView = nullptr;
    HeadingMarkerView* viewNumberHeader = nullptr;
    PointLabel* lblStartHeading = nullptr;
    // The way to the place gone to: its mark and the heading's spread round
    // it on the card, the distance and bearing beside; hidden.
    BearingConeView* viewGoToCone = nullptr;
    HeadingMarkerView* viewGoToMark = nullptr;
    PointLabel* lblGoToCaption = nullptr;
    PointLabel* lblGoTo = nullptr;
    PointView* viewAccelerometer = nullptr;
    PointImageView* imgAccelerometer = nullptr;
    PointLabel* lblHeading = nullptr;
    PointLabel* lblHeadingSpread = nullptr;
    PointLabel* lblCompassCours = nullptr;
    PointLabel* lblCompassOriantation = nullptr;
    PointLabel* lblMagneticField = nullptr;
    PointLabel* lblInterference = nullptr;  // hidden
    PointButton* btnShowArc = nullptr;
    PointButton* btnColorChange = nullptr;
    PointButton* btnFlash = nullptr;
    PointButton* btnCamera = nullptr;
    PointButton* btnMagnetic = nullptr;
    PointLabel* lblMagnetic = nullptr;
    PointLabel* lblThrue = nullptr;
    PointButton* btnImperial = nullptr;
    PointLabel* lblMetric = nullptr;
    PointLabel* lblImperial = nullptr;
    PointLabel* lblDate = nullptr;
    PointLabel* lblLocalTime = nullptr;
    PointLabel* lblGMTTime = nullptr;

    // Position read-outs.
    PointLabel* lblSpeed = nullptr;
    PointLabel* lblSpeedValue = nullptr;
    PointLabel* lblAltitude = nullptr;
    PointLabel* lblAltitudeValue = nullptr;
    PointLabel* lblGPSCours = nullptr;
    PointLabel* lblAccuracy = nullptr;
    PointLabel* lblLat1 = nullptr;
    PointLabel* lblLng1 = nullptr;
    PointLabel* lblLat2 = nullptr;
    PointLabel* lblLng2 = nullptr;
    PointLabel* lblLat3 = nullptr;
    PointLabel* lblLng3 = nullptr;
    PointLabel* lblDistance = nullptr;
    PointLabel* lblAddress = nullptr;
    PointView* viewAddress = nullptr;
    PointButton* btnArrow = nullptr;
    SpinningButton* btnRefreshPosition = nullptr;

    // Map tab.
    PointView* viewMapTab = nullptr;
    PointView* viewMap = nullptr;
    PointView* viewTopMap = nullptr;
    PointView* viewBottomMap = nullptr;
    PointView* viewOptionsMap = nullptr;
    PlatformMapView* map = nullptr;
    GoogleMapView* googleMap = nullptr;
    PointImageView* imgGrid = nullptr;
    PointButton* btnIosMap = nullptr;
    PointButton* btnGoogleMap = nullptr;
    PointButton* btnMapType = nullptr;
    PointButton* btnZoomIn = nullptr;
    PointButton* btnZoomOut = nullptr;
    PointButton* btnCurrentLocation = nullptr;
    PointButton* btnGrid = nullptr;
    PointButton* btnTrack = nullptr;  // selected: a track records
    // What the track being recorded measures so far; hidden while none is.
    PointView* viewTrackFigures = nullptr;
    PointLabel* lblTrackLength = nullptr;
    PointLabel* lblTrackDuration = nullptr;
    PointLabel* lblTrackAscent = nullptr;
    PointLabel* lblTrackDescent = nullptr;
    PointButton* btnShare = nullptr;
    PointButton* btnSmsLocation = nullptr;

    // Weather tab.
    PointView* viewWeather = nullptr;
    PointLabel* weatherViewCityLabel = nullptr;
    PointLabel* weatherViewDateLabel = nullptr;
    PointLabel* weatherViewUpdatedDateLabel = nullptr;
    PointLabel* weatherViewDescriptionLabel = nullptr;
    PointLabel* weatherViewTempLabel = nullptr;
    PointLabel* weatherViewTempTypeLabel = nullptr;
    PointLabel* weatherViewLowLabel = nullptr;
    PointLabel* weatherViewHighLabel = nullptr;
    PointLabel* weatherViewChillLabel = nullptr;
    PointLabel* weatherViewDirectionLabel = nullptr;
    PointLabel* weatherViewSpeedLabel = nullptr;
    PointLabel* weatherViewHumidityLabel = nullptr;
    PointLabel* weatherViewPressureLabel = nullptr;
    PointLabel* weatherViewRisingLabel = nullptr;
    PointLabel* weatherViewVisibilityLabel = nullptr;
    PointLabel* weatherViewSunriseLabel = nullptr;
    PointLabel* weatherViewSunsetLabel = nullptr;
    SpinningButton* btnRefreshWeather = nullptr;
    PointLabel* weatherViewSourceLabel = nullptr;  // the weather service's attribution

    // The captions that take the scheme's caption colour.
    std::vector<PointLabel*> labelColors;
};
