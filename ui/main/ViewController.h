#pragma once

#include "core/HKCoreBase.h"
#include "core/LocationListener.h"
#include "platform/RunLoop.h"
#include "platform/Services.h"
#include "platform/Torch.h"
#include "ui/main/AlertView.h"
#include "ui/main/CalibrationPresenter.h"
#include "ui/main/CompassPresenter.h"
#include "ui/main/GoToPresenter.h"
#include "ui/main/LocationCheck.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/MapPresenter.h"
#include "ui/main/NetworkPresenter.h"
#include "ui/main/ReadoutsPresenter.h"
#include "ui/main/SharePresenter.h"
#include "ui/main/ShellState.h"
#include "ui/main/SourceStatusPresenter.h"
#include "ui/main/TrackScreens.h"
#include "ui/main/WeatherPresenter.h"
#include "units/DateFormatter.h"
#include "weather/HKYahooManagerDelegate.h"

#include <QColor>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The main screen: tabs for compass, map and weather over a common
// background, the position and heading read-outs, the colour schemes and the
// unit and north switches. It listens to its hub's location provider and is
// its weather client's delegate. The shell (load, layout, tabs, schemes,
// switches, clocks) is its own; each tab's operations forward to the tab's
// presenter, which shares the shell's state. Main run loop only, except
// weatherUpdated.
class CameraViewController;
class NavigationController;

class ViewController : public LocationListener,
                       public HKYahooManagerDelegate,
                       public PlatformMapViewDelegate,
                       public GoogleMapViewDelegate,
                       public AlertViewDelegate {
public:
    enum class StatusBarStyle { Default, LightContent };

    // `services` outlive the screen, and so do `tracks` where given (without
    // them the map tab has no track control).
    explicit ViewController(const platform::Services& services, std::optional<TrackParts> tracks = std::nullopt);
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
    // Lays the loaded screen out again for the services' screen as it is now,
    // as a launch at that size would, keeping what it shows: the tab, the
    // maps, the read-outs, the panels, the colour scheme.
    void layOutAgain();
    void btnTabTap(PointButton* sender);
    bool checkLocationService() { return locationCheck_.checkLocationService(views_.root); }
    void alertView(AlertView* alertView, int buttonIndex) override { locationCheck_.alertView(alertView, buttonIndex); }
    void btnColorChange(PointButton* sender);
    void changeColor();
    void btnImperialTap(PointButton* sender);
    void btnMagneticTap(PointButton* sender);
    void updateTime();
    void updateDateTime();
    void scaleFontSizes(PointView* view);
    void btnNetworkTap(PointButton*) { network_.btnNetworkTap(); }

    // The screen model's own operations, kept by name: nothing calls them on
    // Linux, and a memory warning has nothing to free.
    StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::LightContent; }
    void didReceiveMemoryWarning() {}

    // The compass tab.
    void updatedCompassInfoReceived(CompassInfo* info) override
    {
        compass_.updatedCompassInfoReceived(info);
        goToPresenter_.refresh();
        calibration_.refresh();
    }
    void updatedCompassInfoLost() override
    {
        compass_.updatedCompassInfoLost();
        goToPresenter_.refresh();
        sourceStatus_.refresh();
    }
    void updateCompassDegree() { compass_.updateCompassDegree(); }
    void animateCompassRotation() { compass_.animateCompassRotation(); }
    void btnShowArcTap(PointButton*) { compass_.btnShowArcTap(); }
    void createCircleWithStartAngle() { compass_.createCircleWithStartAngle(); }

    // The position read-outs.
    void updatedLocationInfoReceived(LocationInfo* info) override
    {
        readouts_.updatedLocationInfoReceived(info);
        goToPresenter_.refresh();
        sourceStatus_.refresh();
    }
    void updatedLocationInfoFailed() override
    {
        readouts_.updatedLocationInfoFailed();
        sourceStatus_.refresh();
    }
    void updateAccuracyInfoReceived(double accuracy) override
    {
        readouts_.updateAccuracyInfoReceived(accuracy);
        sourceStatus_.refresh();
    }
    void updateSpeed() { readouts_.updateSpeed(); }
    void cordInfoChange() { readouts_.cordInfoChange(); }
    MapCoordinate getCenterCordinate() const { return readouts_.getCenterCordinate(); }
    void updateCordInfo(MapCoordinate coordinate) { readouts_.updateCordInfo(coordinate); }
    void updateDistanceInfo() { readouts_.updateDistanceInfo(); }
    static std::string stringDistance(double distance) { return ReadoutsPresenter::stringDistance(distance); }
    void getAddressFromLocation(MapCoordinate coordinate) { readouts_.getAddressFromLocation(coordinate); }
    void allowLocationRequest() { readouts_.allowLocationRequest(); }
    void btnArrowTap(PointButton*) { readouts_.btnArrowTap(); }
    void btnRefreshTap(SpinningButton* sender)
    {
        readouts_.btnRefreshTap(sender);
        sourceStatus_.refresh();
    }
    void deselectRefreshButton() { readouts_.deselectRefreshButton(); }
    void runSpinAnimationOnView(SpinningButton* view, double duration, double rotations, float repeat)
    {
        ReadoutsPresenter::runSpinAnimationOnView(view, duration, rotations, repeat);
    }

    // The map tab.
    void initMapButtons() { map_.initMapButtons(); }
    void btnChangeMapType(PointButton* sender) { map_.btnChangeMapType(sender); }
    void mapType(PointButton*) { map_.mapType(); }
    void btnGridTap(PointButton*) { map_.btnGridTap(); }
    void btnZoomInTap(PointButton*) { map_.btnZoomInTap(); }
    void btnZoomOutTap(PointButton*) { map_.btnZoomOutTap(); }
    void setZoomLevelByDelta(float delta) { map_.setZoomLevelByDelta(delta); }
    void btnCurrentLocationTap(PointButton*) { map_.btnCurrentLocationTap(); }
    void goToCurrentLocationGM() { map_.goToCurrentLocationGM(); }
    void goToCurrentLocation() { map_.goToCurrentLocation(); }
    void initZoomForGM() { map_.initZoomForGM(); }
    void mapView(GoogleMapView* mapView, const GoogleCameraPosition& position) override
    {
        map_.mapView(mapView, position);
    }
    void mapView(PlatformMapView* mapView, bool animated) override { map_.mapView(mapView, animated); }
    // The tracks and waypoints both maps draw.
    TrackLayer& trackLayer() { return map_.trackLayer(); }
    // The place gone to, on the compass card and the maps.
    GoToPresenter& goToPresenter() { return goToPresenter_; }

    // The weather tab, as far as the shell needs it.
    void btnRefreshWeatherTap(SpinningButton* sender) { weather_.btnRefreshWeatherTap(sender); }
    void weatherUpdated(std::shared_ptr<const HKWeatherObject> weather) override
    {
        weather_.weatherUpdated(std::move(weather));
    }
    void weatherUpdate(std::shared_ptr<const HKWeatherObject> weather) { weather_.weatherUpdate(std::move(weather)); }
    void updateWeatherViewLabels(std::shared_ptr<const HKWeatherObject> weather)
    {
        weather_.updateWeatherViewLabels(std::move(weather));
    }

    // The camera: its screen is made on the first tap and pushed again on each.
    using CameraScreenMaker = std::function<std::unique_ptr<CameraViewController>()>;
    void setCameraScreenMaker(CameraScreenMaker make) { makeCameraScreen_ = std::move(make); }
    void setNavigationController(NavigationController* navigation) { navigationController_ = navigation; }
    void btnCameraTap(PointButton* sender);
    CameraViewController* cameraController() const { return cameraController_.get(); }

    // Sharing.
    void btnShareTap(PointButton*) { share_.btnShareTap(); }
    void actionSheet(ActionSheet* sheet, int buttonIndex) { share_.actionSheet(sheet, buttonIndex); }
    std::string shareInfo() const { return share_.shareInfo(); }
    void btnSmsLocationTap(PointButton*) { share_.btnSmsLocationTap(); }

    // The torch follows the button's selected state; without a flash only
    // the button changes.
    void btnFlashTap(PointButton* sender);
    void flashLightOn();
    void flashLightOff();
    // Where sharing goes instead of the desktop's own clipboard and handlers.
    void setShareDesktop(ShareDesktop& desktop) { share_.setDesktop(desktop); }
    ActionSheet* presentedActionSheet() const { return share_.presentedSheet(); }
    ShareDialog* presentedShareDialog() const { return share_.presentedShareDialog(); }

    // Tracks and waypoints; none without their parts. The place chosen in
    // the list to go to is shown on the compass card and both maps
    // (goToPresenter), and handed to `goTo` too.
    TrackScreens* trackScreens() { return tracks_ ? &*tracks_ : nullptr; }
    using GoToAction = std::function<void(const std::string& name, MapCoordinate place)>;
    void setGoToAction(GoToAction goTo) { goTo_ = std::move(goTo); }

    // State, for the screen's own parts and for tests.
    const ShellState& shell() const { return shell_; }
    int64_t colorType() const { return shell_.colorType; }
    bool isKmhUnit() const { return shell_.isKmhUnit; }
    bool isCelsiusUnit() const { return shell_.isCelsiusUnit; }
    bool isTrueNorth() const { return shell_.isTrueNorth; }
    bool isGoogleMap() const { return shell_.isGoogleMap; }
    QColor tabSelectedColor() const { return shell_.tabSelectedColor; }
    QColor deselectedColor() const { return shell_.deselectedColor; }
    QColor weatherLabelColors() const { return shell_.weatherLabelColors; }
    SpinningButton* btnRefresh() const { return shell_.btnRefresh; }
    bool showArc() const { return compass_.showArc(); }
    float startAngle() const { return compass_.startAngle(); }
    const BubbleLevel* level() const { return compass_.level(); }
    double prevAccuracy() const { return readouts_.prevAccuracy(); }
    const GeocodingCycle& geocoding() const { return readouts_.geocoding(); }
    PointRect rectViewAddress() const { return readouts_.rectViewAddress(); }
    // The alert on screen, if any.
    AlertView* presentedAlert() const { return locationCheck_.presentedAlert(); }

private:
    void connectActions();
    void storeSuiteSetting(const char* key, bool value);
    void applyCaptionColours(PointLabel* selected, PointLabel* other);
    void networkChanged(bool enabled);

    const platform::Services& services_;
    platform::RunLoop& loop_;
    MainScreenViews views_;
    std::shared_ptr<HKCoreBase> coreBase_;
    ShellState shell_;
    // Held through the load: the settings object's first open finds them,
    // and the load's write-backs wait in them to be saved once at its end.
    struct LoadStores {
        std::shared_ptr<platform::DefaultsStore> suite;
        std::shared_ptr<platform::DefaultsStore> standard;
    };
    std::optional<LoadStores> loadStores_;

    LocationCheck locationCheck_;
    CompassPresenter compass_;
    ReadoutsPresenter readouts_;
    MapPresenter map_;
    GoToPresenter goToPresenter_;
    WeatherPresenter weather_;
    SourceStatusPresenter sourceStatus_;
    NetworkPresenter network_;
    CalibrationPresenter calibration_;
    SharePresenter share_;
    GoToAction goTo_;
    std::optional<TrackScreens> tracks_;
    platform::Torch& torch();
    std::unique_ptr<platform::Torch> torch_;  // made at the first tap

    CameraScreenMaker makeCameraScreen_;
    NavigationController* navigationController_ = nullptr;
    std::unique_ptr<CameraViewController> cameraController_;

    // The clocks.
    std::unique_ptr<DateFormatter> localFormatter_;
    std::unique_ptr<DateFormatter> GMTFormatter_;
    std::optional<platform::RunLoop::TimerId> dateTimer_;
    std::optional<platform::RunLoop::TimerId> clockTimer_;
};
