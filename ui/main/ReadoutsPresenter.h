#pragma once

#include "core/HKCoreBase.h"
#include "platform/RunLoop.h"
#include "platform/Services.h"
#include "ui/logic/Animator.h"
#include "ui/logic/GeocodingCycle.h"
#include "ui/logic/SpeedRule.h"
#include "ui/main/CompassPresenter.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/ShellState.h"

#include <memory>
#include <optional>
#include <string>

// The position read-outs: speed, altitude, course and accuracy from the
// hub's records; coordinates, distance and address of the map's centre; the
// address panel and the position refresh button. Reads the shell's unit
// system and map in front, and sets its refresh button. Main run loop only.
class ReadoutsPresenter {
public:
    // `views` are filled at load; `hub` is the screen's, set by the launch
    // and empty before; the refresh button redraws `compass` too. All of
    // them and `services` outlive the presenter.
    ReadoutsPresenter(const platform::Services& services, const MainScreenViews& views, ShellState& shell,
                      const std::shared_ptr<HKCoreBase>& hub, CompassPresenter& compass);
    ~ReadoutsPresenter();
    ReadoutsPresenter(const ReadoutsPresenter&) = delete;
    ReadoutsPresenter& operator=(const ReadoutsPresenter&) = delete;

    void updatedLocationInfoReceived(LocationInfo* info);
    void updatedLocationInfoFailed();
    void updateAccuracyInfoReceived(double accuracy);
    void updateSpeed();

    void cordInfoChange();
    MapCoordinate getCenterCordinate() const;
    void updateCordInfo(MapCoordinate coordinate);
    void updateDistanceInfo();
    static std::string stringDistance(double distance);
    void getAddressFromLocation(MapCoordinate coordinate);
    void allowLocationRequest();

    // The load's part: the panel starts collapsed, its expanded frame kept.
    void setUpAddressPanel();
    // The panel's open frame taken again from its view, as a new layout left
    // it open; the panel is put back open or closed as the arrow shows.
    void refitAddressPanel();
    void btnArrowTap();
    void btnRefreshTap(SpinningButton* sender);
    void deselectRefreshButton();
    static void runSpinAnimationOnView(SpinningButton* view, double duration, double rotations, float repeat);

    double prevAccuracy() const { return prevAccuracy_; }
    const GeocodingCycle& geocoding() const { return geocoding_; }
    PointRect rectViewAddress() const { return rectViewAddress_; }

private:
    PointRect collapsedAddressFrame() const;

    const platform::Services& services_;
    platform::RunLoop& loop_;
    const MainScreenViews& views_;
    ShellState& shell_;
    const std::shared_ptr<HKCoreBase>& hub_;
    CompassPresenter& compass_;
    Animator animator_;

    double prevAccuracy_ = 0;
    SpeedRule speedRule_;
    GeocodingCycle geocoding_;
    PointRect rectViewAddress_;
    std::optional<platform::RunLoop::TimerId> deselectTimer_;
};
