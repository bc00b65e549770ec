/*
 * Turns fixes, headings and clock ticks into the text of the camera screen and of both photo
 * stamps. The position, course, accuracy and altitude are kept as ready-made pieces, each rebuilt
 * when its source changes. showCoordinateLine and showTimeLines join the pieces afresh and write
 * the labels, so a change shows only once one of the two has run. The date comes from
 * viewWillAppear and the time from the clock's tick.
 */
#include "ui/camera/CameraReadoutsPresenter.h"

#include "core/HKCoreBase.h"
#include "settings/AppManager.h"
#include "ui/camera/CameraReadoutTexts.h"
#include "ui/camera/FittedLine.h"

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// No line of the read-out is cut: one too wide is set smaller.
void show(PointLabel& label, const AttributedText& text) { label.setAttributedText(FittedLine::fitted(label, text)); }

}  // namespace

CameraReadoutsPresenter::CameraReadoutsPresenter(CameraScreenContext context)
    : context_(context), loop_(context.services.loop()), address_(context.services)
{
}

CameraReadoutsPresenter::~CameraReadoutsPresenter()
{
    // The pending tick has captured this, so it must not outlive the presenter. No id means the
    // clock was never started.
    if (clockTimer_)
        loop_.cancel(*clockTimer_);
}

void CameraReadoutsPresenter::viewWillAppear()
{
    updateLocationMonitor(context_.hub.lInfo());
    const platform::Services& services = context_.services;
    date_ =
        DateFormatter("MM.dd.yyyy", services.localeId, services.timeZoneId).stringFromDate(services.now()).value_or("");
    refreshDemoMarker();
    showGridChoice();
}

void CameraReadoutsPresenter::chooseGridNotation(GridNotation notation)
{
    // The setting changes first: showGridChoice and buildPosition read the notation back from
    // AppManager, not from the argument.
    AppManager& settings = *AppManager::sharedInstance();
    settings.setGridNotation(notation);
    settings.saveSettings();
    showGridChoice();
    // The shown fix, not the hub's record, which can be one without a usable position. While there
    // are no values the position pieces stay as they are.
    if (const std::optional<ShownFix::Values>& fix = context_.shownFix.values())
        buildPosition(fix->latitude, fix->longitude);
    showCoordinateLine();
}

void CameraReadoutsPresenter::showGridChoice()
{
    NightVisionControlsView& controls = *context_.views.controls;
    const GridNotation notation = AppManager::sharedInstance()->gridNotation();
    // All three are compared with the stored notation, so lighting one button puts out the other
    // two.
    controls.btnLatLon().setSelected(notation == GridNotation::AsCordType);
    controls.btnUtm().setSelected(notation == GridNotation::Utm);
    controls.btnMgrs().setSelected(notation == GridNotation::Mgrs);
}

void CameraReadoutsPresenter::updatedLocationInfoReceived(LocationInfo* info)
{
    // Stored before anything else, since updateSpeed and getAddressFromLocation read the fix from
    // the hub.
    context_.hub.setLInfo(info);
    refreshDemoMarker();
    if (!hasUsableFix(*info))
        return;
    // Must precede showTimeLines, which takes the age and the stamps' measures from the shown fix.
    context_.shownFix.arrived(*info);
    gpsCourse_ = CameraReadoutTexts::gpsCourse(info->course(), AppManager::scaleFactor());
    updateSpeed();
    updateLocationMonitor(info);
    // Not only on headings: without a compass there are none.
    showCoordinateLine();
    // The stamps' measures at once, so that a photo taken before the next
    // tick shows the fix its tags record.
    showTimeLines();
}

// Rebuilds the altitude piece; no speed is read. Without a record in the hub the former text
// stays.
void CameraReadoutsPresenter::updateSpeed()
{
    if (const LocationInfo* info = context_.hub.lInfo())
        attrAlt_ =
            CameraReadoutTexts::altitude(info->altitude(), AppManager::sharedInstance()->isMetric(), labelSize());
}

// The address is looked up for the hub's record but the position is built from `info`, so callers
// pass the fix the hub holds, as viewWillAppear and updatedLocationInfoReceived do.
void CameraReadoutsPresenter::updateLocationMonitor(LocationInfo* info)
{
    if (info) {
        getAddressFromLocation();
        buildPosition(info->latitude(), info->longitude());
    }
    // No fix counts as accuracy 0, which replaces the former text; showTimeLines leaves the piece
    // out while the shown fix has no age.
    updateAccuracyInfoReceived(info ? info->horizontalAccuracy() : 0);
}

// On the chosen grid, else in the coordinate format code's notation.
void CameraReadoutsPresenter::buildPosition(double latitude, double longitude)
{
    const AppManager& settings = *AppManager::sharedInstance();
    if (settings.gridNotation() == GridNotation::AsCordType) {
        // The form not chosen is reset because showCoordinateLine appends every piece that is set:
        // a leftover "UTM 38S ..." would follow the latitude and longitude.
        attrGrid_.reset();
        attrLat_ = CameraReadoutTexts::latitude(latitude, settings.cordType(), labelSize());
        attrLng_ = CameraReadoutTexts::longitude(longitude, settings.cordType(), labelSize());
    } else {
        // Where the position has no grid reference all three pieces are empty, and the line begins
        // with the heading or the course.
        attrGrid_ = CameraReadoutTexts::gridPosition(latitude, longitude, settings.gridNotation());
        attrLat_.reset();
        attrLng_.reset();
    }
}

void CameraReadoutsPresenter::updateAccuracyInfoReceived(double accuracy)
{
    // A negative accuracy keeps the last text; 0 passes.
    if (accuracy < 0)
        return;
    attrAcc_ = CameraReadoutTexts::accuracy(accuracy, AppManager::sharedInstance()->isMetric(), labelSize());
}

void CameraReadoutsPresenter::updatedCompassInfoReceived(CompassInfo* info)
{
    context_.hub.setCInfo(info);
    updateCompassDegree();
}

void CameraReadoutsPresenter::updatedCompassInfoLost()
{
    // shownHeading takes the null as no heading, so updateCompassDegree clears the strip and the
    // line drops its heading.
    context_.hub.setCInfo(nullptr);
    updateCompassDegree();
}

void CameraReadoutsPresenter::updateCompassDegree()
{
    if (const std::optional<double> heading = shownHeading())
        context_.views.compassView->setDegrees(static_cast<float>(*heading));
    else
        context_.views.compassView->clear();
    showCoordinateLine();
}

// The strip and the coordinate line both get their heading here, so they agree on true or magnetic
// north.
std::optional<double> CameraReadoutsPresenter::shownHeading() const
{
    const CompassInfo* info = context_.hub.cInfo();
    if (!info)
        return std::nullopt;
    return AppManager::sharedInstance()->isTrueNorth() ? info->trueHeading() : info->magneticHeading();
}

// On screen and in both stamps: the position, the heading where there is
// one, the course.
void CameraReadoutsPresenter::showCoordinateLine()
{
    std::optional<AttributedText> heading;
    if (const std::optional<double> degrees = shownHeading())
        heading = CameraReadoutTexts::heading(*degrees, labelSize());
    AttributedText line;
    // The list's order is the order on the line. Unset pieces are skipped.
    for (const std::optional<AttributedText>& part : {attrLat_, attrLng_, attrGrid_, heading, gpsCourse_})
        if (part)
            line.append(*part);
    const CameraScreenViews& v = context_.views;
    for (PointLabel* label : {v.lblCordInfo, v.photo.lblCordInfoPhoto, v.photoLand.lblCordInfoPhotoLand})
        show(*label, line);
}

void CameraReadoutsPresenter::getAddressFromLocation()
{
    if (const LocationInfo* info = context_.hub.lInfo())
        address_.getAddressFromLocation(info->latitude(), info->longitude());
}

// Each run arms one timer for the next and keeps its id for the destructor. Call it from outside
// only once: a second call would start a second chain, and its id would replace the first.
void CameraReadoutsPresenter::startUpdateTime()
{
    const platform::Services& services = context_.services;
    if (!localFormatter_)
        localFormatter_ = std::make_unique<DateFormatter>("HH:mm:ss", services.localeId, services.timeZoneId);
    timeStampLocal_ = localFormatter_->stringFromDate(services.now()).value_or("");
    showTimeLines();
    clockTimer_ = loop_.scheduleAfter(std::chrono::seconds(1), [this] { startUpdateTime(); });
}

void CameraReadoutsPresenter::showTimeLines()
{
    // Read once, so that the status text and the choice to show the measures rest on the same age.
    const std::optional<std::chrono::seconds> age = context_.shownFix.age();
    const QString dateTime = qs(date_) + "  " + qs(timeStampLocal_) + CameraReadoutTexts::fixStatus(age);
    // Without a fix there is nothing to measure, not a zero.
    AttributedText measures;
    for (const std::optional<AttributedText>& part : {attrAcc_, attrAlt_})
        if (part && age)
            measures.append(*part);

    const CameraScreenViews& v = context_.views;
    const AttributedText address(qs(address_.address()));
    // Both landscape holds take the other branch. A turn is only recorded by rotateViews; the
    // labels follow at the next tick or usable fix.
    if (context_.orientation.screenOriantation == platform::kOrientationPortrait) {
        show(*v.lblAddress, address);
        show(*v.photo.lblAddressPhoto, address);
        AttributedText line(dateTime);
        line.append(measures);
        show(*v.lblTimeDateInfo, line);
        AttributedText stamped(dateTime);
        stamped.append(stampMeasures());
        show(*v.photo.lblTimeDateInfoPhoto, stamped);
    } else {
        show(*v.lblAddress, AttributedText(address.text() + "  " + dateTime));
        show(*v.photoLand.lblAddressPhotoLand, address);
        // One row: the date and time at its left, the measures at its right.
        FittedLine::showSideBySide(*v.photoLand.lblTimeDateInfoPhotoLand, AttributedText(dateTime),
                                   *v.photoLand.lblAltLand, stampMeasures());
    }
}

// The screen's accuracy follows every raw fix; a stamp's is the shown fix's,
// which the photo's tags record.
AttributedText CameraReadoutsPresenter::stampMeasures() const
{
    const std::optional<ShownFix::Values>& fix = context_.shownFix.values();
    AttributedText measures;
    if (!fix)
        return measures;
    const bool metric = AppManager::sharedInstance()->isMetric();
    // A negative accuracy is left out and the altitude still follows; no earlier value takes its
    // place.
    if (fix->horizontalAccuracy >= 0)
        measures.append(CameraReadoutTexts::accuracy(fix->horizontalAccuracy, metric, labelSize()));
    measures.append(CameraReadoutTexts::altitude(fix->altitude, metric, labelSize()));
    return measures;
}

void CameraReadoutsPresenter::refreshDemoMarker() { context_.views.lblDemo->setVisible(context_.readingsMadeUp()); }

// Read anew for each piece, so a piece built after the fonts are scaled has the scaled size, while
// one kept from before has the old.
double CameraReadoutsPresenter::labelSize() const { return context_.views.lblCordInfo->viewFont().pointSize; }
