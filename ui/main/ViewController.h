#pragma once

#include "core/HKCoreBase.h"
#include "core/LocationListener.h"
#include "platform/Accelerometer.h"
#include "platform/LocationSource.h"
#include "platform/RunLoop.h"
#include "ui/main/AlertView.h"
#include "ui/main/Animator.h"
#include "ui/main/BubbleLevel.h"
#include "ui/main/GeocodingCycle.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/MainThreadHandoff.h"
#include "units/DateFormatter.h"
#include "weather/HKYahooManagerDelegate.h"

#include <QColor>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The main screen: tabs for compass, map and weather over a common
// background, the position and heading read-outs, the colour schemes and the
// unit and north switches. It listens to its hub's location provider and is
// its weather client's delegate. Main run loop only, except weatherUpdated.
class ViewController : public LocationListener,
                       public HKYahooManagerDelegate,
                       public PlatformMapViewDelegate,
                       public GoogleMapViewDelegate,
                       public AlertViewDelegate {
public:
    enum class StatusBarStyle { Default, LightContent };

    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view, built and loaded (viewDidLoad) on first use.
    PointView* view();
    bool isViewLoaded() const { return views_.root != nullptr; }
    const MainScreenViews& views() const { return views_; }

    std::shared_ptr<HKCoreBase> coreBase() const { return coreBase_; }
    void setCoreBase(std::shared_ptr<HKCoreBase> coreBase) { coreBase_ = std::move(coreBase); }
    void registerForServices();
    void startServices();
    void stopServices();

    // The shell.
    void viewDidLoad();
    void resizeViews();
    void btnTabTap(PointButton* sender);
    bool checkLocationService();
    void alertView(AlertView* alertView, int buttonIndex) override;
    void btnColorChange(PointButton* sender);
    void changeColor();
    void btnImperialTap(PointButton* sender);
    void btnMagneticTap(PointButton* sender);
    void updateTime();
    void updateDateTime();
    void scaleFontSizes(PointView* view);
    StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::LightContent; }
    void didReceiveMemoryWarning() {}

    // The compass tab.
    void updatedCompassInfoReceived(CompassInfo* info) override;
    void updateCompassDegree();
    void animateCompassRotation();
    void btnShowArcTap(PointButton* sender);
    void createCircleWithStartAngle();

    // The position read-outs.
    void updatedLocationInfoReceived(LocationInfo* info) override;
    void updatedLocationInfoFailed() override;
    void updateAccuracyInfoReceived(double accuracy) override;
    void updateSpeed();
    void cordInfoChange();
    MapCoordinate getCenterCordinate() const;
    void updateCordInfo(MapCoordinate coordinate);
    void updateDistanceInfo();
    static std::string stringDistance(double distance);
    void getAddressFromLocation(MapCoordinate coordinate);
    void allowLocationRequest();
    void btnArrowTap(PointButton* sender);
    void btnRefreshTap(SpinningButton* sender);
    void deselectRefreshButton();
    void runSpinAnimationOnView(SpinningButton* view, double duration, double rotations, float repeat);

    // The map tab.
    void initMapButtons();
    void btnChangeMapType(PointButton* sender);
    void mapType(PointButton* sender);
    void btnGridTap(PointButton* sender);
    void btnZoomInTap(PointButton* sender);
    void btnZoomOutTap(PointButton* sender);
    void setZoomLevelByDelta(float delta);
    void btnCurrentLocationTap(PointButton* sender);
    void goToCurrentLocationGM();
    void goToCurrentLocation();
    void initZoomForGM();
    void mapView(GoogleMapView* mapView, const GoogleCameraPosition& position) override;
    void mapView(PlatformMapView* mapView, bool animated) override;

    // The weather tab, as far as the shell needs it.
    void btnRefreshWeatherTap(SpinningButton* sender);
    void weatherUpdated(std::shared_ptr<const HKWeatherObject> weather) override;
    void weatherUpdate(std::shared_ptr<const HKWeatherObject> weather);
    void updateWeatherViewLabels(std::shared_ptr<const HKWeatherObject> weather);

    // State, for the screen's own parts and for tests.
    int64_t colorType() const { return colorType_; }
    bool isKmhUnit() const { return isKmhUnit_; }
    bool isCelsiusUnit() const { return isCelsiusUnit_; }
    bool isTrueNorth() const { return isTrueNorth_; }
    bool isGoogleMap() const { return isGoogleMap_; }
    QColor tabSelectedColor() const { return tabSelectedColor_; }
    QColor deselectedColor() const { return deselectedColor_; }
    QColor weatherLabelColors() const { return weatherLabelColors_; }
    bool showArc() const { return showArc_; }
    float startAngle() const { return startAngle_; }
    double prevAccuracy() const { return prevAccuracy_; }
    const GeocodingCycle& geocoding() const { return geocoding_; }
    PointRect rectViewAddress() const { return rectViewAddress_; }
    SpinningButton* btnRefresh() const { return btnRefresh_; }
    const BubbleLevel* level() const { return level_ ? &*level_ : nullptr; }
    // The alert on screen, if any.
    AlertView* presentedAlert() const;

private:
    double currentHeading() const;
    void turnCompassTo(double rotation);
    void moveView(PointView* view, const std::string& key, PointRect to, Animator::Duration duration);
    void levelSample(const platform::Acceleration& acceleration);
    void setUpLevel();
    void setUpMaps();
    void storeSuiteSetting(const char* key, bool value);
    void applyCaptionColours(PointLabel* selected, PointLabel* other);

    MainScreenViews views_;
    std::shared_ptr<HKCoreBase> coreBase_;
    platform::RunLoop& loop_;
    Animator animator_;

    // The shell.
    int64_t colorType_ = 0;
    bool isKmhUnit_ = false;
    bool isCelsiusUnit_ = false;
    bool isTrueNorth_ = false;
    bool isGoogleMap_ = false;
    QColor tabSelectedColor_;
    QColor deselectedColor_;
    QColor weatherLabelColors_;
    std::unique_ptr<DateFormatter> localFormatter_;
    std::unique_ptr<DateFormatter> GMTFormatter_;
    std::unique_ptr<platform::LocationSource> locationServices_;
    std::vector<QPointer<AlertView>> alerts_;
    std::vector<platform::RunLoop::TimerId> timers_;
    std::optional<platform::RunLoop::TimerId> clockTimer_;

    // The compass tab.
    std::vector<double> compassUpdates_;
    std::recursive_mutex compassUpdatesLock_;
    bool showArc_ = false;
    float startAngle_ = 0;
    std::unique_ptr<platform::Accelerometer> motionManager_;
    std::optional<BubbleLevel> level_;

    // The position read-outs.
    double prevAccuracy_ = 0;
    GeocodingCycle geocoding_;
    PointRect rectViewAddress_;
    SpinningButton* btnRefresh_ = nullptr;
    std::optional<platform::RunLoop::TimerId> deselectTimer_;
    std::shared_ptr<MainThreadHandoff> weatherHandoff_ = MainThreadHandoff::create();
};
