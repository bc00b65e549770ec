/*
 * Turns location records, accuracy values and the map centre into label texts. Incoming records
 * are stored in the hub first, and updateSpeed reads them back from there, so a refresh can redraw
 * without a new fix. Map moves enter through cordInfoChange, which passes one centre to the
 * address look-up and the coordinate labels and then measures the distance. The unit flag is read
 * at each redraw, so a changed unit appears once the update methods run again.
 */
#include "ui/main/ViewController.h"

#include "platform/geodesy/GroundDistance.h"
#include "settings/AppManager.h"
#include "ui/main/ReadoutTexts.h"
#include "ui/main/SpeedRule.h"
#include "units/CoordinateFormat.h"
#include "units/DistanceText.h"
#include "units/UnitConverter.h"

namespace {

constexpr auto kPanelSlide = std::chrono::milliseconds(300);
constexpr double kFullTurn = 6.283185307179586;

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

bool isUsable(const LocationInfo& info)
{
    return info.speed() >= 0 && info.latitude() != -1 && info.longitude() != -1;
}

}  // namespace

void ViewController::updatedLocationInfoReceived(LocationInfo* info)
{
    // Stored before the check, so the hub holds the latest record even when it is unusable. The
    // labels then keep their texts, but a later updateSpeed counts the speed as 0. Both coreBase_
    // and info must be non-null here.
    coreBase_->setLInfo(info);
    if (!isUsable(*info))
        return;
    views_.lblGPSCours->setText(text(ReadoutTexts::courseText(info->course())));
    updateSpeed();
}

// Writes the text directly, because updateSpeed would show the speed of the last record still held
// by the hub.
void ViewController::updatedLocationInfoFailed() { views_.lblSpeed->setText("0.0"); }

void ViewController::updateSpeed()
{
    const LocationInfo* info = coreBase_ ? coreBase_->lInfo() : nullptr;
    // An unusable record (no valid speed, or a coordinate of -1) gives no speed.
    const double speed = info && isUsable(*info) ? info->speed() : 0;
    // Altitude is taken even from a record whose speed or coordinates are unusable; it is 0 only
    // when there is no record or the record says so.
    const double altitude = info ? info->altitude() : 0;
    double shown = isKmhUnit_ ? UnitConverter::mpsToKmh(speed) : UnitConverter::mpsToMph(speed);
    shown = SpeedRule::apply(shown);
    views_.lblSpeed->setText(text(ReadoutTexts::speedText(shown)));
    views_.lblSpeedValue->setText(text(ReadoutTexts::speedUnit(isKmhUnit_)));
    views_.lblAltitude->setText(text(ReadoutTexts::altitudeText(altitude, isKmhUnit_)));
    views_.lblAltitudeValue->setText(text(ReadoutTexts::altitudeUnit(isKmhUnit_)));
}

void ViewController::updateAccuracyInfoReceived(double accuracy)
{
    // Kept so that btnRefreshTap can format the same accuracy again in the current unit.
    prevAccuracy_ = accuracy;
    const QString number = text(ReadoutTexts::accuracyNumberText(accuracy, isKmhUnit_));
    AttributedText shown(number + " " + text(ReadoutTexts::accuracyUnit(isKmhUnit_)));
    AttributedText::Attributes bold;
    bold.font = ViewFont{"Arial-BoldMT", 13 * AppManager::scaleFactor()};
    // The bold range covers the number alone; the space and the unit after it keep the label's
    // plain style.
    shown.addAttributes(0, static_cast<int>(number.size()), bold);
    views_.lblAccuracy->setAttributedText(shown);
}

void ViewController::cordInfoChange()
{
    const MapCoordinate centre = getCenterCordinate();
    getAddressFromLocation(centre);
    updateCordInfo(centre);
    updateDistanceInfo();
}

MapCoordinate ViewController::getCenterCordinate() const
{
    if (isGoogleMap_)
        return views_.googleMap->projection().coordinateForPoint(views_.googleMap->center());
    return views_.map->centerCoordinate();
}

void ViewController::updateCordInfo(MapCoordinate c)
{
    MainScreenViews& v = views_;
    v.lblLat1->setText(text(CoordinateFormat::convertCoordinatestoDMM(c.latitude)));
    v.lblLng1->setText(text(CoordinateFormat::convertCoordinatestoDMM(c.longitude)));
    v.lblLat2->setText(text(CoordinateFormat::decimalDegrees(c.latitude)));
    v.lblLng2->setText(text(CoordinateFormat::decimalDegrees(c.longitude)));
    v.lblLat3->setText(text(CoordinateFormat::convertLatitudeToDMS(c.latitude)));
    v.lblLng3->setText(text(CoordinateFormat::convertLongitudeToDMS(c.longitude)));
}

void ViewController::updateDistanceInfo()
{
    // Always on the platform map, whichever map is in front.
    const PointRect frame = views_.map->frame();
    // Measures across the middle of the map, from its left edge to its right, and shows a fifth of
    // that: 5000 across gives 1000.
    const MapCoordinate west = views_.map->convertPoint({0, frame.height / 2}, views_.map);
    const MapCoordinate east = views_.map->convertPoint({frame.width, frame.height / 2}, views_.map);
    const double fifth =
        platform::groundDistance(west.latitude, west.longitude, east.latitude, east.longitude) / 5;
    views_.lblDistance->setText(text(ReadoutTexts::distanceText(fifth, isKmhUnit_)));
}

std::string ViewController::stringDistance(double distance) { return DistanceText::stringDistance(distance); }

void ViewController::getAddressFromLocation(MapCoordinate coordinate)
{
    geocoding_.getAddressFromLocation(coordinate.latitude, coordinate.longitude);
}

void ViewController::allowLocationRequest() { geocoding_.allowLocationRequest(); }

void ViewController::btnArrowTap(PointButton*)
{
    PointButton* arrow = views_.btnArrow;
    arrow->setSelected(!arrow->isSelected());
    PointRect to = rectViewAddress_;
    // Slides the panel left until the arrow's width plus 10 remains. With x 0, width 320 and an
    // arrow 30 wide, x becomes 0 - 320 + 30 + 10 = -280. Starting from the stored rectangle, not
    // the current frame, keeps repeated or mid-slide taps from adding up.
    if (arrow->isSelected())
        to.x = rectViewAddress_.x - rectViewAddress_.width + arrow->frame().width + 10;
    moveView(views_.viewAddress, "address", to, kPanelSlide);
}

void ViewController::btnRefreshTap(SpinningButton* sender)
{
    updateAccuracyInfoReceived(prevAccuracy_);
    updateDistanceInfo();
    updateSpeed();
    updateCompassDegree();
    btnRefresh_ = sender;
    sender->setSelected(true);
    runSpinAnimationOnView(sender, 0.5, 1, 2);
    // A second tap restarts the second. With taps at 0 and 0.6 s, the first timer would otherwise
    // deselect the button at 1.0 s instead of 1.6 s.
    if (deselectTimer_)
        loop_.cancel(*deselectTimer_);
    deselectTimer_ = loop_.scheduleAfter(std::chrono::seconds(1), [this] {
        // Forgets the fired timer, so the next tap does not try to cancel it.
        deselectTimer_.reset();
        deselectRefreshButton();
    });
}

void ViewController::deselectRefreshButton()
{
    if (btnRefresh_)
        btnRefresh_->setSelected(false);
}

void ViewController::runSpinAnimationOnView(SpinningButton* view, double duration, double rotations, float repeat)
{
    SpinAnimation spin;
    // The angle is per repetition and scales with the duration. A refresh tap passes 0.5 s, 1
    // rotation and 2 repeats: half a turn each time, added up by cumulative to one full turn in 1
    // s, which matches the deselect timer.
    spin.toValue = static_cast<float>(rotations * kFullTurn * duration);
    spin.duration = duration;
    spin.cumulative = true;
    spin.repeatCount = repeat;
    view->addAnimation(spin, "rotationAnimation");
}
