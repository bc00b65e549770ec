#pragma once

#include "core/CompassInfo.h"
#include "core/LocationInfo.h"
#include "platform/RunLoop.h"
#include "ui/camera/CameraAddressLookup.h"
#include "ui/camera/CameraScreenContext.h"
#include "ui/kit/AttributedText.h"
#include "units/DateFormatter.h"
#include "units/GridNotation.h"

#include <memory>
#include <optional>
#include <string>

// The camera screen's read-out, on screen and in both hidden stamps: the
// coordinate line (position, on the chosen grid or in the coordinate format
// code's notation; heading where there is one; course), rebuilt on fixes
// and headings alike; the heading strip; the street address; and the
// one-second clock, which writes the address and the time line (date, time,
// the fix's age, accuracy and altitude) into the portrait or the landscape
// labels after the recorded orientation, and the stamps' also at every
// shown fix. Fixes that carry no usable position are stored in the hub and
// change no text but the screen's accuracy; the stamps measure with the
// shown fix alone. Main run loop only.
class CameraReadoutsPresenter {
public:
    // Everything in `context` outlives the presenter.
    explicit CameraReadoutsPresenter(CameraScreenContext context);
    ~CameraReadoutsPresenter();
    CameraReadoutsPresenter(const CameraReadoutsPresenter&) = delete;
    CameraReadoutsPresenter& operator=(const CameraReadoutsPresenter&) = delete;

    // The screen's listener callbacks.
    void updatedLocationInfoReceived(LocationInfo* info);
    void updatedCompassInfoReceived(CompassInfo* info);
    // No heading until the next: the strip empty, the line without one.
    void updatedCompassInfoLost();
    void updateAccuracyInfoReceived(double accuracy);

    // Each appearance: the read-out from the hub's record, today's date and
    // the demo marker.
    void viewWillAppear();
    // The notation's choice tapped: stored at once, the coordinate line and
    // both stamps rebuilt in it from the shown fix, the choice lit.
    void chooseGridNotation(GridNotation notation);

    void updateLocationMonitor(LocationInfo* info);
    void updateSpeed();
    void updateCompassDegree();
    void getAddressFromLocation();
    // A tick of the clock, which from the first one on ticks every second
    // for the presenter's life.
    void startUpdateTime();

    const std::string& address() const { return address_.address(); }
    const std::string& date() const { return date_; }

private:
    double labelSize() const;
    void buildPosition(double latitude, double longitude);
    void showGridChoice();
    std::optional<double> shownHeading() const;
    void showCoordinateLine();
    void showTimeLines();
    AttributedText stampMeasures() const;
    void refreshDemoMarker();

    CameraScreenContext context_;
    platform::RunLoop& loop_;
    CameraAddressLookup address_;
    std::optional<AttributedText> gpsCourse_;
    std::optional<AttributedText> attrLat_;
    std::optional<AttributedText> attrLng_;
    // In place of the latitude and longitude when a grid is chosen.
    std::optional<AttributedText> attrGrid_;
    std::optional<AttributedText> attrAcc_;
    std::optional<AttributedText> attrAlt_;
    std::string date_;
    std::string timeStampLocal_;
    std::unique_ptr<DateFormatter> localFormatter_;
    std::optional<platform::RunLoop::TimerId> clockTimer_;
};
