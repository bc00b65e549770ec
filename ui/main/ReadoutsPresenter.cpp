/*
 * Turns location records and the centre of the map in front into label texts, and runs the sliding
 * address panel and the refresh button. updatedLocationInfoReceived hands a record to the hub and
 * updateSpeed draws from the hub's record, so a refresh can redraw without a new one.
 * cordInfoChange reads the centre once for both the address lookup and the coordinate labels. The
 * panel's open frame lives in rectViewAddress_, which setUpAddressPanel has to fill before the
 * arrow is tapped.
 */
#include "ui/main/ReadoutsPresenter.h"

#include "settings/AppManager.h"
#include "ui/logic/ReadoutTexts.h"
#include "ui/main/FrameAnimation.h"
#include "units/CoordinateFormat.h"
#include "units/DistanceText.h"
#include "units/UnitConverter.h"

namespace {

constexpr auto kPanelSlide = std::chrono::milliseconds(300);
constexpr double kFullTurn = 6.283185307179586;

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// hub_ is a reference to the screen's own shared_ptr, not a copy, so a hub set after construction
// is seen here.
ReadoutsPresenter::ReadoutsPresenter(const platform::Services& services, const MainScreenViews& views,
                                     ShellState& shell, const std::shared_ptr<HKCoreBase>& hub,
                                     CompassPresenter& compass)
    : services_(services),
      loop_(services.loop()),
      views_(views),
      shell_(shell),
      hub_(hub),
      compass_(compass),
      animator_(loop_),
      geocoding_(services, [this](const std::string& address) { views_.lblAddress->setText(text(address)); })
{
}

ReadoutsPresenter::~ReadoutsPresenter()
{
    // The timer's callback holds this, so a pending one must not outlive the presenter.
    if (deselectTimer_)
        loop_.cancel(*deselectTimer_);
}

void ReadoutsPresenter::updatedLocationInfoReceived(LocationInfo* info)
{
    // The hub gets the record before the check, so even an unusable one reaches it, while the
    // speed and course labels keep their last texts. Both hub_ and info must be non-null here.
    hub_->setLInfo(info);
    if (!hasUsableFix(*info))
        return;
    views_.lblGPSCours->setText(text(ReadoutTexts::courseText(info->course())));
    updateSpeed();
}

void ReadoutsPresenter::updatedLocationInfoFailed() { views_.lblSpeed->setText("0.0"); }

void ReadoutsPresenter::updateSpeed()
{
    const bool metric = shell_.isKmhUnit;
    const LocationInfo* info = hub_ ? hub_->lInfo() : nullptr;
    // An unusable record (no valid speed, or a coordinate of -1) gives no speed.
    const double speed = info && hasUsableFix(*info) ? info->speed() : 0;
    const double altitude = info ? info->altitude() : 0;
    // The rule works on the converted number, in km/h or mph, so switching units changes what it
    // is given.
    const double shown = speedRule_.apply(metric ? UnitConverter::mpsToKmh(speed) : UnitConverter::mpsToMph(speed));
    views_.lblSpeed->setText(text(ReadoutTexts::speedText(shown)));
    views_.lblSpeedValue->setText(text(ReadoutTexts::speedUnit(metric)));
    views_.lblAltitude->setText(text(ReadoutTexts::altitudeText(altitude, metric)));
    views_.lblAltitudeValue->setText(text(ReadoutTexts::altitudeUnit(metric)));
}

void ReadoutsPresenter::updateAccuracyInfoReceived(double accuracy)
{
    prevAccuracy_ = accuracy;
    const QString number = text(ReadoutTexts::accuracyNumberText(accuracy, shell_.isKmhUnit));
    AttributedText shown(number + " " + text(ReadoutTexts::accuracyUnit(shell_.isKmhUnit)));
    AttributedText::Attributes bold;
    bold.font = ViewFont{"Arial-BoldMT", 13 * AppManager::scaleFactor()};
    shown.addAttributes(0, static_cast<int>(number.size()), bold);
    views_.lblAccuracy->setAttributedText(shown);
}

void ReadoutsPresenter::cordInfoChange()
{
    const MapCoordinate centre = getCenterCordinate();
    getAddressFromLocation(centre);
    updateCordInfo(centre);
    updateDistanceInfo();
}

MapCoordinate ReadoutsPresenter::getCenterCordinate() const
{
    if (shell_.isGoogleMap)
        return views_.googleMap->projection().coordinateForPoint(views_.googleMap->center());
    return views_.map->centerCoordinate();
}

void ReadoutsPresenter::updateCordInfo(MapCoordinate c)
{
    const MainScreenViews& v = views_;
    v.lblLat1->setText(text(CoordinateFormat::convertCoordinatestoDMM(c.latitude)));
    v.lblLng1->setText(text(CoordinateFormat::convertCoordinatestoDMM(c.longitude)));
    v.lblLat2->setText(text(CoordinateFormat::decimalDegrees(c.latitude)));
    v.lblLng2->setText(text(CoordinateFormat::decimalDegrees(c.longitude)));
    v.lblLat3->setText(text(CoordinateFormat::convertLatitudeToDMS(c.latitude)));
    v.lblLng3->setText(text(CoordinateFormat::convertLongitudeToDMS(c.longitude)));
}

void ReadoutsPresenter::updateDistanceInfo()
{
    // On the map in front: the span it shows, also where it zoomed out for
    // want of tiles; the hidden map loads none and so never zooms out.
    MapCoordinate west;
    MapCoordinate east;
    if (shell_.isGoogleMap) {
        const PointRect frame = views_.googleMap->frame();
        west = views_.googleMap->projection().coordinateForPoint({0, frame.height / 2});
        east = views_.googleMap->projection().coordinateForPoint({frame.width, frame.height / 2});
    } else {
        const PointRect frame = views_.map->frame();
        west = views_.map->convertPoint({0, frame.height / 2}, views_.map);
        east = views_.map->convertPoint({frame.width, frame.height / 2}, views_.map);
    }
    // A fifth of the ground distance between the middles of the left and right edges: 1000 across
    // gives 200.
    const double fifth = services_.groundDistance(west.latitude, west.longitude, east.latitude, east.longitude) / 5;
    views_.lblDistance->setText(text(ReadoutTexts::distanceText(fifth, shell_.isKmhUnit)));
}

std::string ReadoutsPresenter::stringDistance(double distance) { return DistanceText::stringDistance(distance); }

void ReadoutsPresenter::getAddressFromLocation(MapCoordinate coordinate)
{
    geocoding_.getAddressFromLocation(coordinate.latitude, coordinate.longitude);
}

void ReadoutsPresenter::allowLocationRequest() { geocoding_.allowLocationRequest(); }

PointRect ReadoutsPresenter::collapsedAddressFrame() const
{
    PointRect collapsed = rectViewAddress_;
    // Moves the panel left until only the arrow's width plus 10 lies right of its open x: with x
    // 0, width 300 and an arrow 30 wide, x becomes -260 and the right edge 40.
    collapsed.x = rectViewAddress_.x - rectViewAddress_.width + views_.btnArrow->frame().width + 10;
    return collapsed;
}

void ReadoutsPresenter::setUpAddressPanel()
{
    views_.viewAddress->setCornerRadius(6);
    // Read before the frame is collapsed below, or the collapsed place would be taken for the open
    // one.
    rectViewAddress_ = views_.viewAddress->frame();
    views_.btnArrow->setSelected(true);
    views_.viewAddress->setFrame(collapsedAddressFrame());
}

void ReadoutsPresenter::refitAddressPanel()
{
    // A slide still running would go on moving the panel after the new frame is set. The view must
    // stand open at this call, since its frame becomes the open one.
    animator_.cancel("address");
    rectViewAddress_ = views_.viewAddress->frame();
    if (views_.btnArrow->isSelected())
        views_.viewAddress->setFrame(collapsedAddressFrame());
}

void ReadoutsPresenter::btnArrowTap()
{
    PointButton* arrow = views_.btnArrow;
    // Selected means collapsed; the flag flips first because the target frame below is picked from
    // its new value.
    arrow->setSelected(!arrow->isSelected());
    animateFrame(animator_, views_.viewAddress, "address",
                 arrow->isSelected() ? collapsedAddressFrame() : rectViewAddress_, kPanelSlide);
}

void ReadoutsPresenter::btnRefreshTap(SpinningButton* sender)
{
    updateAccuracyInfoReceived(prevAccuracy_);
    updateDistanceInfo();
    updateSpeed();
    compass_.updateCompassDegree();
    shell_.btnRefresh = sender;
    sender->setSelected(true);
    runSpinAnimationOnView(sender, 0.5, 1, 2);
    // A second tap within the second drops the first timer, so the button stays selected a full
    // second from the last tap.
    if (deselectTimer_)
        loop_.cancel(*deselectTimer_);
    deselectTimer_ = loop_.scheduleAfter(std::chrono::seconds(1), [this] {
        deselectTimer_.reset();
        deselectRefreshButton();
    });
}

void ReadoutsPresenter::deselectRefreshButton()
{
    if (shell_.btnRefresh)
        shell_.btnRefresh->setSelected(false);
}

void ReadoutsPresenter::runSpinAnimationOnView(SpinningButton* view, double duration, double rotations, float repeat)
{
    SpinAnimation spin;
    // For the refresh button, 1 * 6.283 * 0.5 is about 3.14, half a turn per pass of 0.5 s; two
    // cumulative passes make one turn in the second before the button is deselected.
    spin.toValue = static_cast<float>(rotations * kFullTurn * duration);
    spin.duration = duration;
    spin.cumulative = true;
    spin.repeatCount = repeat;
    view->addAnimation(spin, "rotationAnimation");
}
