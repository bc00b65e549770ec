#include "ui/camera/CameraReadoutsPresenter.h"

#include "core/HKCoreBase.h"
#include "settings/AppManager.h"
#include "ui/camera/CameraReadoutTexts.h"

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CameraReadoutsPresenter::CameraReadoutsPresenter(CameraScreenContext context)
    : context_(context), loop_(context.services.loop()), address_(context.services)
{
}

CameraReadoutsPresenter::~CameraReadoutsPresenter()
{
    if (clockTimer_)
        loop_.cancel(*clockTimer_);
}

void CameraReadoutsPresenter::viewWillAppear()
{
    updateLocationMonitor(context_.hub.lInfo());
    const platform::Services& services = context_.services;
    date_ = DateFormatter("MM.dd.yyyy", services.localeId, services.timeZoneId)
                .stringFromDate(services.now())
                .value_or("");
    refreshDemoMarker();
}

void CameraReadoutsPresenter::updatedLocationInfoReceived(LocationInfo* info)
{
    context_.hub.setLInfo(info);
    refreshDemoMarker();
    if (!hasUsableFix(*info))
        return;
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

void CameraReadoutsPresenter::updateSpeed()
{
    if (const LocationInfo* info = context_.hub.lInfo())
        attrAlt_ = CameraReadoutTexts::altitude(info->altitude(), AppManager::sharedInstance()->isMetric(), labelSize());
}

void CameraReadoutsPresenter::updateLocationMonitor(LocationInfo* info)
{
    if (info) {
        getAddressFromLocation();
        const int32_t cordType = AppManager::sharedInstance()->cordType();
        attrLat_ = CameraReadoutTexts::latitude(info->latitude(), cordType, labelSize());
        attrLng_ = CameraReadoutTexts::longitude(info->longitude(), cordType, labelSize());
    }
    updateAccuracyInfoReceived(info ? info->horizontalAccuracy() : 0);
}

void CameraReadoutsPresenter::updateAccuracyInfoReceived(double accuracy)
{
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
    for (const std::optional<AttributedText>& part : {attrLat_, attrLng_, heading, gpsCourse_})
        if (part)
            line.append(*part);
    const CameraScreenViews& v = context_.views;
    for (PointLabel* label : {v.lblCordInfo, v.photo.lblCordInfoPhoto, v.photoLand.lblCordInfoPhotoLand})
        label->setAttributedText(line);
}

void CameraReadoutsPresenter::getAddressFromLocation()
{
    if (const LocationInfo* info = context_.hub.lInfo())
        address_.getAddressFromLocation(info->latitude(), info->longitude());
}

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
    const std::optional<std::chrono::seconds> age = context_.shownFix.age();
    const QString dateTime = qs(date_) + "  " + qs(timeStampLocal_) + CameraReadoutTexts::fixStatus(age);
    // Without a fix there is nothing to measure, not a zero.
    AttributedText measures;
    for (const std::optional<AttributedText>& part : {attrAcc_, attrAlt_})
        if (part && age)
            measures.append(*part);

    const CameraScreenViews& v = context_.views;
    const QString address = qs(address_.address());
    if (context_.orientation.screenOriantation == platform::kOrientationPortrait) {
        v.lblAddress->setText(address);
        v.photo.lblAddressPhoto->setText(address);
        AttributedText line(dateTime);
        line.append(measures);
        v.lblTimeDateInfo->setAttributedText(line);
        AttributedText stamped(dateTime);
        stamped.append(stampMeasures());
        v.photo.lblTimeDateInfoPhoto->setAttributedText(stamped);
    } else {
        v.lblAddress->setText(address + "  " + dateTime);
        v.photoLand.lblAddressPhotoLand->setText(address);
        v.photoLand.lblTimeDateInfoPhotoLand->setText(dateTime);
        v.photoLand.lblAltLand->setAttributedText(stampMeasures());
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
    if (fix->horizontalAccuracy >= 0)
        measures.append(CameraReadoutTexts::accuracy(fix->horizontalAccuracy, metric, labelSize()));
    measures.append(CameraReadoutTexts::altitude(fix->altitude, metric, labelSize()));
    return measures;
}

void CameraReadoutsPresenter::refreshDemoMarker() { context_.views.lblDemo->setVisible(context_.readingsMadeUp()); }

double CameraReadoutsPresenter::labelSize() const { return context_.views.lblCordInfo->viewFont().pointSize; }
