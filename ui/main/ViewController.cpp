#include "ui/main/ViewController.h"

#include "platform/DefaultsStore.h"
#include "platform/DeviceLocale.h"
#include "platform/LocationAuthorization.h"
#include "platform/Screen.h"
#include "platform/WallClock.h"
#include "settings/AppManager.h"
#include "ui/main/ColorScheme.h"
#include "ui/main/Images.h"
#include "ui/main/MainScreenLayout.h"
#include "units/UnitConverter.h"

#include <QGraphicsDropShadowEffect>

namespace {

constexpr const char* kSuite = "group.compass.def";
constexpr const char* kLocationMessage =
    "For using app with full functionality you need to enable Location Service. Please go to Settings and turn on "
    "Location Service for this app.";
constexpr int kLocationAlertTag = 2;

std::shared_ptr<platform::DefaultsStore> suite() { return platform::DefaultsStore::initWithSuiteName(kSuite); }

QPixmap imageFor(const QString& name, const PointView* view)
{
    const PointRect frame = view->frame();
    return Images::named(name, {frame.width, frame.height}, PointView::pixelsPerPoint());
}

}  // namespace

ViewController::ViewController()
    : loop_(platform::mainRunLoop()),
      geocoding_([this](const std::string& address) { views_.lblAddress->setText(QString::fromStdString(address)); })
{
}

ViewController::~ViewController()
{
    weatherHandoff_->close();
    if (coreBase_) {
        coreBase_->locationProvider()->deregisterFromLocationUpdate(this);
        if (coreBase_->weatherProvider()->delegate() == this)
            coreBase_->weatherProvider()->setDelegate(nullptr);
    }
    // Clearing the delegate does not wait for a call already under way; the
    // weather client's end does. Where this is the hub's last holder, that
    // end comes here, while the screen is still whole.
    coreBase_.reset();
    if (motionManager_)
        motionManager_->stopAccelerometerUpdates();
    for (platform::RunLoop::TimerId timer : timers_)
        loop_.cancel(timer);
    if (clockTimer_)
        loop_.cancel(*clockTimer_);
    if (deselectTimer_)
        loop_.cancel(*deselectTimer_);
    animator_.cancelAll();
    if (views_.map) {
        views_.map->setDelegate(nullptr);
        views_.googleMap->setDelegate(nullptr);
    }
    delete views_.root;
}

PointView* ViewController::view()
{
    if (!views_.root) {
        const platform::Screen screen = platform::mainScreen();
        views_ = MainScreenLayout::build({screen.widthPoints, screen.heightPoints});
        MainScreenViews& v = views_;
        for (PointButton* tab : {v.btnCompass, v.btnMap, v.btnWeather})
            tab->setTapAction([this](PointButton* sender) { btnTabTap(sender); });
        v.btnColorChange->setTapAction([this](PointButton* sender) { btnColorChange(sender); });
        v.btnImperial->setTapAction([this](PointButton* sender) { btnImperialTap(sender); });
        v.btnMagnetic->setTapAction([this](PointButton* sender) { btnMagneticTap(sender); });
        v.btnShowArc->setTapAction([this](PointButton* sender) { btnShowArcTap(sender); });
        v.btnArrow->setTapAction([this](PointButton* sender) { btnArrowTap(sender); });
        v.btnRefreshPosition->setTapAction([this](PointButton*) { btnRefreshTap(views_.btnRefreshPosition); });
        v.btnRefreshWeather->setTapAction([this](PointButton*) { btnRefreshWeatherTap(views_.btnRefreshWeather); });
        v.btnIosMap->setTapAction([this](PointButton* sender) { btnChangeMapType(sender); });
        v.btnGoogleMap->setTapAction([this](PointButton* sender) { btnChangeMapType(sender); });
        v.btnMapType->setTapAction([this](PointButton* sender) { mapType(sender); });
        v.btnGrid->setTapAction([this](PointButton* sender) { btnGridTap(sender); });
        v.btnZoomIn->setTapAction([this](PointButton* sender) { btnZoomInTap(sender); });
        v.btnZoomOut->setTapAction([this](PointButton* sender) { btnZoomOutTap(sender); });
        v.btnCurrentLocation->setTapAction([this](PointButton* sender) { btnCurrentLocationTap(sender); });
        viewDidLoad();
    }
    return views_.root;
}

void ViewController::registerForServices()
{
    coreBase_->locationProvider()->registerForLocationUpdate(this);
    coreBase_->weatherProvider()->setDelegate(this);
}

void ViewController::startServices() { coreBase_->startServices(); }

void ViewController::stopServices() { coreBase_->stopServices(); }

void ViewController::viewDidLoad()
{
    MainScreenViews& v = views_;
    resizeViews();

    v.viewCompassBorder->setBorderWidth(1);
    v.viewCompassBorder->setCornerRadius(v.viewCompassBorder->frame().width / 2);
    v.viewCompassBorder->setBorderColor(QColor(56, 66, 72));

    compassUpdates_.clear();
    scaleFontSizes(v.root);

    const auto sharedSettings = suite();
    isKmhUnit_ = sharedSettings->boolForKey("isKmhUnit");
    isTrueNorth_ = sharedSettings->boolForKey("isTrueNorth");
    colorType_ = sharedSettings->integerForKey("colorType");
    isGoogleMap_ = platform::DefaultsStore::standardUserDefaults()->boolForKey("isGoogleMap");

    changeColor();
    AppManager::sharedInstance()->setIsMetric(isKmhUnit_);
    AppManager::sharedInstance()->setIsTrueNorth(isTrueNorth_);
    isCelsiusUnit_ = true;
    timers_.push_back(loop_.scheduleRepeating(std::chrono::milliseconds(200), [this] { updateDateTime(); }));
    updateWeatherViewLabels(nullptr);
    btnTabTap(v.btnCompass);

    initMapButtons();
    setUpMaps();
    btnChangeMapType(isGoogleMap_ ? v.btnGoogleMap : v.btnIosMap);

    v.viewAddress->setCornerRadius(6);
    rectViewAddress_ = v.viewAddress->frame();
    v.btnArrow->setSelected(true);
    PointRect collapsed = rectViewAddress_;
    collapsed.x = rectViewAddress_.x - rectViewAddress_.width + v.btnArrow->frame().width + 10;
    v.viewAddress->setFrame(collapsed);

    v.lblDate->setText(QString::fromStdString(UnitConverter::dateWithFormat("MM.dd.yyyy", platform::wallClockNow())));
    localFormatter_ = std::make_unique<DateFormatter>("HH:mm:ss", platform::deviceLocaleId(), platform::deviceTimeZoneId());
    GMTFormatter_ = std::make_unique<DateFormatter>("HH:mm:ss", platform::deviceLocaleId(), "GMT");
    updateTime();

    v.btnMagnetic->setSelected(!isTrueNorth_);
    btnMagneticTap(v.btnMagnetic);
    v.btnImperial->setSelected(isKmhUnit_);
    btnImperialTap(v.btnImperial);

    setUpLevel();

    auto* shadow = new QGraphicsDropShadowEffect;
    const double ppp = PointView::pixelsPerPoint();
    shadow->setColor(Qt::black);
    shadow->setBlurRadius(10 * ppp);
    shadow->setOffset(1 * ppp, 1 * ppp);
    v.lblStartHeading->setGraphicsEffect(shadow);
}

void ViewController::resizeViews()
{
    MainScreenViews& v = views_;
    const AppManager& manager = *AppManager::sharedInstance();
    for (PointView* view : {v.viewMain, v.viewTabs, v.viewCompass, v.compassView, v.viewCompassOptions,
                            v.secondPartOfCompassView, v.viewMapTab, v.viewMap, v.viewTopMap, v.viewBottomMap,
                            v.viewOptionsMap, v.viewWeather})
        manager.resizeViewFrame(*view);
    manager.resizeSubViewsFramesInView(*v.viewWeather);

    const bool tall = platform::mainScreen().heightPoints == 812;
    const auto change = [](PointView* view, auto edit) {
        PointRect frame = view->frame();
        edit(frame);
        view->setFrame(frame);
    };
    if (tall) {
        change(v.viewMain, [](PointRect& f) {
            f.y = 31;
            f.height = 747;
        });
        change(v.viewMap, [](PointRect& f) { f.y += 12 * AppManager::scaleFactor(); });
    }
    const PointRect main = v.viewMain->frame();
    const double tabs = v.viewTabs->frame().height;
    change(v.viewTabs, [&](PointRect& f) { f.y = main.height - f.height; });
    for (PointView* tab : {v.viewCompass, v.viewMapTab})
        change(tab, [&](PointRect& f) { f.height = main.height - tabs - f.y; });
    change(v.secondPartOfCompassView, [&](PointRect& f) { f.y = v.viewCompass->frame().height - f.height; });
    change(v.viewBottomMap, [&](PointRect& f) { f.y = v.viewMapTab->frame().height - f.height; });
    if (tall) {
        const double top = v.viewTopMap->frame().height;
        change(v.viewOptionsMap,
               [&](PointRect& f) { f.y = top + (v.viewMapTab->frame().height - top - f.height) / 2; });
    }
}

void ViewController::btnTabTap(PointButton* sender)
{
    MainScreenViews& v = views_;
    for (PointButton* tab : {v.btnCompass, v.btnMap, v.btnWeather})
        tab->setBackgroundColor(Qt::transparent);
    sender->setBackgroundColor(tabSelectedColor_);
    const int tag = sender->tag();
    if (tag >= 0 && tag <= 2) {
        v.viewCompass->setVisible(tag == 0);
        v.viewMapTab->setVisible(tag == 1);
        v.viewWeather->setVisible(tag == 2);
    }
    checkLocationService();
}

bool ViewController::checkLocationService()
{
    if (!locationServices_)
        locationServices_ = platform::makeLocationSource();
    if (!locationServices_ || !locationServices_->locationServicesEnabled())
        return false;
    if (platform::locationAuthorizationStatus() != platform::AuthorizationStatus::Denied)
        return true;
    auto* alert = new AlertView({}, kLocationMessage, this, "Cancel", {"Settings"});
    alert->setTag(kLocationAlertTag);
    alert->show(views_.root);
    std::erase_if(alerts_, [](const QPointer<AlertView>& shown) { return shown.isNull(); });
    alerts_.emplace_back(alert);
    return false;
}

AlertView* ViewController::presentedAlert() const
{
    for (auto alert = alerts_.rbegin(); alert != alerts_.rend(); ++alert) {
        if (*alert && (*alert)->isVisibleAlert())
            return *alert;
    }
    return nullptr;
}

void ViewController::alertView(AlertView* alertView, int buttonIndex)
{
    if (alertView->tag() == kLocationAlertTag && buttonIndex == 1)
        platform::openApplicationSettings();
}

void ViewController::btnColorChange(PointButton*)
{
    colorType_ = ColorScheme::next(colorType_);
    changeColor();
    const auto sharedSettings = suite();
    sharedSettings->setInteger(colorType_, "colorType");
    sharedSettings->synchronize();
}

void ViewController::applyCaptionColours(PointLabel* selected, PointLabel* other)
{
    selected->setTextColor(Qt::white);
    other->setTextColor(deselectedColor_);
}

void ViewController::changeColor()
{
    MainScreenViews& v = views_;
    const ColorScheme scheme = ColorScheme::forType(colorType_);
    v.viewCompassBorder->setBorderColor(scheme.compassBorder);
    v.viewTabs->setBackgroundColor(scheme.tabsBackground);
    tabSelectedColor_ = scheme.tabSelected;
    deselectedColor_ = scheme.deselected;
    weatherLabelColors_ = scheme.captions;

    if (isTrueNorth_)
        applyCaptionColours(v.lblThrue, v.lblMagnetic);
    else
        applyCaptionColours(v.lblMagnetic, v.lblThrue);
    if (isKmhUnit_)
        applyCaptionColours(v.lblMetric, v.lblImperial);
    else
        applyCaptionColours(v.lblImperial, v.lblMetric);
    for (PointLabel* label : v.labelColors)
        label->setTextColor(weatherLabelColors_);
    for (PointLabel* label : {v.lblAltitude, v.lblAccuracy, v.lblMagneticField, v.lblSpeed})
        label->setTextColor(scheme.values);
    v.weatherViewLowLabel->setTextColor(scheme.lowHigh);
    v.weatherViewHighLabel->setTextColor(scheme.lowHigh);
    v.btnCompass->setBackgroundColor(tabSelectedColor_);
    updateWeatherViewLabels(coreBase_ ? coreBase_->weatherProvider()->getWeather() : nullptr);

    v.bgMain->setImage(imageFor(scheme.background, v.bgMain));
    v.imgBigCompass->setImage(imageFor(scheme.compassCard, v.imgBigCompass));
    v.compass->setImage(imageFor(scheme.compassRose, v.compass));
    v.btnFlash->setImage(imageFor(scheme.flashButton, v.btnFlash), PointButton::State::Normal);
    v.viewBottomBgForX->setBackgroundColor(v.viewTabs->backgroundColor());
}

void ViewController::storeSuiteSetting(const char* key, bool value)
{
    const auto sharedSettings = suite();
    sharedSettings->setBool(value, key);
    sharedSettings->synchronize();
}

void ViewController::btnImperialTap(PointButton* sender)
{
    sender->setSelected(!sender->isSelected());
    if (sender->isSelected())
        applyCaptionColours(views_.lblImperial, views_.lblMetric);
    else
        applyCaptionColours(views_.lblMetric, views_.lblImperial);
    isKmhUnit_ = !sender->isSelected();
    isCelsiusUnit_ = isKmhUnit_;
    storeSuiteSetting("isKmhUnit", isKmhUnit_);
    AppManager::sharedInstance()->setIsMetric(isKmhUnit_);
    updateSpeed();
    weatherUpdate(coreBase_ ? coreBase_->weatherProvider()->getWeather() : nullptr);
    updateAccuracyInfoReceived(prevAccuracy_);
    updateDistanceInfo();
}

void ViewController::btnMagneticTap(PointButton* sender)
{
    sender->setSelected(!sender->isSelected());
    if (sender->isSelected())
        applyCaptionColours(views_.lblThrue, views_.lblMagnetic);
    else
        applyCaptionColours(views_.lblMagnetic, views_.lblThrue);
    isTrueNorth_ = sender->isSelected();
    AppManager::sharedInstance()->setIsTrueNorth(isTrueNorth_);
    storeSuiteSetting("isTrueNorth", isTrueNorth_);
    updateCompassDegree();
}

void ViewController::updateTime()
{
    const auto now = platform::wallClockNow();
    views_.lblLocalTime->setText(QString::fromStdString(localFormatter_->stringFromDate(now).value_or("")));
    views_.lblGMTTime->setText(QString::fromStdString(GMTFormatter_->stringFromDate(now).value_or("")));
    clockTimer_ = loop_.scheduleAfter(std::chrono::seconds(1), [this] { updateTime(); });
}

void ViewController::updateDateTime()
{
    const char* pattern = isKmhUnit_ ? "EEE, d MMM yyyy H:mm" : "EEE, d MMM yyyy h:mm a";
    views_.weatherViewDateLabel->setText(
        QString::fromStdString(UnitConverter::dateWithFormat(pattern, platform::wallClockNow())));
}

void ViewController::scaleFontSizes(PointView* view) { AppManager::sharedInstance()->scaleFontSizes(*view); }
