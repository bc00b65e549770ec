/*
 * Owns the main screen's views and joins their buttons to the presenters that do the work. The
 * first call of view() builds the tree, connects the taps and loads the stored settings; later
 * calls return the same tree. Choices live in shell_, which the tap handlers change, save and then
 * have redrawn. The hub in coreBase_ may be absent for a while, so the redraws test for it,
 * whereas registering and starting services need it set.
 */
#include "ui/main/ViewController.h"

#include "camera/CameraController.h"
#include "platform/DefaultsStore.h"
#include "platform/Screen.h"
#include "settings/AppManager.h"
#include "ui/camera/CameraViewController.h"
#include "ui/kit/ScalableWidget.h"
#include "ui/main/ColorScheme.h"
#include "ui/main/Images.h"
#include "ui/main/MainScreenLayout.h"
#include "ui/main/NavigationController.h"
#include "units/UnitConverter.h"

namespace {

constexpr const char* kSuite = "group.compass.def";

std::shared_ptr<platform::DefaultsStore> suite() { return platform::DefaultsStore::initWithSuiteName(kSuite); }

// Picks the image for the frame the view has at this moment, so it must be asked again after a
// frame changes.
QPixmap imageFor(const QString& name, const PointView* view)
{
    const PointRect frame = view->frame();
    return Images::named(name, {frame.width, frame.height}, PointView::devicePixelsPerPoint());
}

// The frames, fonts and button images of `from`'s tree put on `to`'s, which
// the same layout built: a child lies at the same place in both. Children
// added to `to` since (sheets, alerts) come after the layout's own and are
// left alone.
void takeGeometry(QWidget& from, QWidget& to)
{
    const QList<QWidget*> fromChildren = from.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QList<QWidget*> toChildren = to.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Pairing goes by position alone and stops at the shorter list, so both trees must hold the
    // layout's children in the same order.
    for (qsizetype i = 0; i < fromChildren.size() && i < toChildren.size(); ++i) {
        QWidget& source = *fromChildren[i];
        QWidget& target = *toChildren[i];
        ScalableWidget sourceView(&source);
        ScalableWidget targetView(&target);
        targetView.setFrame(sourceView.frame());
        targetView.setViewFont(sourceView.viewFont());
        const auto* sourceButton = dynamic_cast<const PointButton*>(&source);
        // Images are taken over just where both widgets are buttons; other widgets get their frame
        // and font alone.
        if (auto* targetButton = dynamic_cast<PointButton*>(&target); sourceButton && targetButton) {
            const QPixmap normal = sourceButton->image(PointButton::State::Normal);
            const QPixmap selected = sourceButton->image(PointButton::State::Selected);
            targetButton->setImage(normal, PointButton::State::Normal);
            // A selected state without an image of its own keeps showing the normal one.
            targetButton->setImage(selected.cacheKey() == normal.cacheKey() ? QPixmap() : selected,
                                   PointButton::State::Selected);
        }
        takeGeometry(source, target);
    }
}

}  // namespace

// views_, shell_ and coreBase_ are still unfilled when they are passed on here. The track screens
// keep them as references and so see what is filled in later.
ViewController::ViewController(const platform::Services& services, std::optional<TrackParts> tracks)
    : services_(services),
      loop_(services.loop()),
      locationCheck_(services, this),
      compass_(services, views_, shell_, coreBase_),
      readouts_(services, views_, shell_, coreBase_, compass_),
      map_(services, views_, shell_, readouts_),
      goToPresenter_(services, views_, shell_, coreBase_, map_.trackLayer()),
      weather_(services, views_, shell_, coreBase_, locationCheck_),
      sourceStatus_(
          services, views_,
          [this] {
              // Before the first record the first fix draws them.
              if (!coreBase_ || !coreBase_->lInfo())
                  return;
              readouts_.updatedLocationInfoReceived(coreBase_->lInfo());
              readouts_.updateAccuracyInfoReceived(readouts_.prevAccuracy());
          },
          [this] {
              // There is no camera screen until the first tap on the camera button; until then no
              // failure is reported.
              const CameraController* camera = cameraController_ ? cameraController_->cameraController() : nullptr;
              return camera && camera->cameraFailure();
          }),
      network_(services, views_, [this](bool enabled) { networkChanged(enabled); }),
      calibration_(services, views_),
      share_(services, views_, shell_, readouts_)
{
    // The two empty actions have their reasons: without a file chooser the desktop's dialog is
    // used, and the track screens put in their own action for changes. Without tracks, tracks_
    // stays empty and its users test for that.
    if (tracks)
        tracks_.emplace(
            services, views_, shell_, coreBase_, *tracks, map_.trackLayer(),
            TrackListPresenter::Actions{
                [this](const std::string& name, MapCoordinate place) {
                    TrackPoint point;
                    point.latitude = place.latitude;
                    point.longitude = place.longitude;
                    goToPresenter_.goTo(Waypoint{name, {}, point});
                    if (goTo_)
                        goTo_(name, place);
                },
                [this](const std::filesystem::path& file, QWidget* over) { share_.shareFile(file.string(), over); },
                {},
                {},
                [this](const Track& track) { map_.trackLayer().setShownTrack(track); }});
}

ViewController::~ViewController()
{
    // The order matters from here on: callbacks and timers that lead back to this object are ended
    // first, and the views are deleted last.
    weather_.close();
    if (coreBase_) {
        coreBase_->locationProvider()->deregisterFromLocationUpdate(this);
        // The delegate is cleared just if it is still this screen, so that one set since by
        // another owner is left in place.
        if (coreBase_->weatherProvider()->delegate() == this)
            coreBase_->weatherProvider()->setDelegate(nullptr);
    }
    // Clearing the delegate does not wait for a call already under way; the
    // weather client's end does. Where this is the hub's last holder, that
    // end comes here, while the screen is still whole.
    coreBase_.reset();
    compass_.stopLevel();
    // The timer's callback holds this object's bare pointer, so it must not fire after the
    // destructor.
    if (dateTimer_)
        loop_.cancel(*dateTimer_);
    if (clockTimer_)
        loop_.cancel(*clockTimer_);
    // The maps are null if view() was never called, since nothing was built then.
    if (views_.map) {
        views_.map->setDelegate(nullptr);
        views_.googleMap->setDelegate(nullptr);
    }
    // The presenters' own timers and animations end with them, after this;
    // none touches a view on its way out.
    delete views_.root;
}

PointView* ViewController::view()
{
    // The root serves as the mark that the screen is built. views_ must be filled before the two
    // calls below, as both work on it.
    if (!views_.root) {
        views_ = MainScreenLayout::build(services_);
        connectActions();
        viewDidLoad();
    }
    return views_.root;
}

// Lays the screen out for a changed size without replacing the widgets on show, so taps, texts and
// selections survive. A second tree is built and sized, its geometry is copied across, and it is
// then thrown away.
void ViewController::layOutAgain()
{
    if (!views_.root)
        return;
    // The new tree stands in views_ for a moment, because the two sizing steps below work on
    // whatever views_ holds.
    MainScreenViews shown = std::exchange(views_, MainScreenLayout::build(services_));
    resizeViews();
    scaleFontSizes(views_.root);
    // Puts the shown views back and hands the temporary root to an owner that deletes it on
    // return.
    const std::unique_ptr<PointView> fresh(std::exchange(views_, shown).root);
    // The copying below covers children only, so the root's own frame is set here.
    views_.root->setFrame(fresh->frame());
    takeGeometry(*fresh, *views_.root);
    // The radius is no part of the copied geometry and must follow the new width to keep the
    // border round.
    views_.viewCompassBorder->setCornerRadius(views_.viewCompassBorder->frame().width / 2);
    // Must come after the frames are in place, since it fetches the background and compass images
    // at the sizes of their views.
    changeColor();
    initMapButtons();
    readouts_.refitAddressPanel();
}

void ViewController::connectActions()
{
    MainScreenViews& v = views_;
    // One handler serves the three tabs and tells them apart by their tags.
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
    v.btnShare->setTapAction([this](PointButton* sender) { btnShareTap(sender); });
    v.btnSmsLocation->setTapAction([this](PointButton* sender) { btnSmsLocationTap(sender); });
    v.btnFlash->setTapAction([this](PointButton* sender) { btnFlashTap(sender); });
    v.btnCamera->setTapAction([this](PointButton* sender) { btnCameraTap(sender); });
    v.btnNetwork->setTapAction([this](PointButton* sender) { btnNetworkTap(sender); });
    v.btnTrack->setTapAction([this](PointButton*) {
        if (tracks_)
            tracks_->btnTrackTap();
    });
}

void ViewController::btnFlashTap(PointButton*)
{
    // The button's selected state is the record of whether the light is on: it is turned over
    // first and then obeyed.
    PointButton* button = views_.btnFlash;
    button->setSelected(!button->isSelected());
    if (button->isSelected())
        flashLightOn();
    else
        flashLightOff();
}

void ViewController::flashLightOn() { torch().setTorchMode(platform::TorchMode::On); }

void ViewController::flashLightOff() { torch().setTorchMode(platform::TorchMode::Off); }

platform::Torch& ViewController::torch()
{
    // Made on first use and then kept, so that switching off reaches the same torch that was
    // switched on.
    if (!torch_)
        torch_ = services_.makeTorch();
    return *torch_;
}

void ViewController::btnCameraTap(PointButton*)
{
    // A tap does nothing without a navigation controller, or when there is neither a camera screen
    // nor a way to make one.
    if (!navigationController_ || (!cameraController_ && !makeCameraScreen_))
        return;
    // The screen is made once and reused by later taps, so its share action is set just this once.
    if (!cameraController_) {
        cameraController_ = makeCameraScreen_();
        // The gallery's Share opens the main screen's dialog, over the camera screen.
        cameraController_->setShareFileAction(
            [this](const std::string& path) { share_.shareFile(path, cameraController_->view()); });
    }
    // The stack is given a bare pointer while this object keeps the ownership.
    navigationController_->pushViewController(cameraController_.get(), true);
}

// Needs coreBase_ to be set. The destructor undoes both registrations.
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
    // While these handles exist, storeSuiteSetting writes through them without synchronizing; the
    // end of the load does that once for all the settings and drops them.
    loadStores_ = LoadStores{suite(), platform::DefaultsStore::standardUserDefaults()};
    // Comes before the border below, whose radius is half the resized width: a width of 280 gives
    // a circle of radius 140.
    resizeViews();

    v.viewCompassBorder->setBorderWidth(1);
    v.viewCompassBorder->setCornerRadius(v.viewCompassBorder->frame().width / 2);
    v.viewCompassBorder->setBorderColor(QColor(56, 66, 72));

    compass_.clearCompassUpdates();
    scaleFontSizes(v.root);

    // The flags are read before changeColor, which uses them to choose the highlighted captions
    // and the scheme.
    shell_.isKmhUnit = loadStores_->suite->boolForKey("isKmhUnit");
    shell_.isTrueNorth = loadStores_->suite->boolForKey("isTrueNorth");
    shell_.colorType = loadStores_->suite->integerForKey("colorType");
    shell_.isGoogleMap = loadStores_->standard->boolForKey("isGoogleMap");
    network_.load(*loadStores_->standard);

    // Also sets the selected tab's colour in shell_, which the tab tap further down paints with.
    changeColor();
    AppManager::sharedInstance()->setIsMetric(shell_.isKmhUnit);
    AppManager::sharedInstance()->setIsTrueNorth(shell_.isTrueNorth);
    // A starting value only: the imperial switch's tap below sets it to match the stored unit.
    shell_.isCelsiusUnit = true;
    dateTimer_ = loop_.scheduleRepeating(std::chrono::milliseconds(200), [this] { updateDateTime(); });
    updateWeatherViewLabels(nullptr);
    btnTabTap(v.btnCompass);

    initMapButtons();
    map_.setUpMaps(this, this);
    map_.chooseMapType(shell_.isGoogleMap ? v.btnGoogleMap : v.btnIosMap, *loadStores_->standard);

    readouts_.setUpAddressPanel();

    v.lblDate->setText(QString::fromStdString(UnitConverter::dateWithFormat("MM.dd.yyyy", services_.now())));
    // Both formatters must exist before updateTime, which uses them unchecked.
    localFormatter_ = std::make_unique<DateFormatter>("HH:mm:ss", services_.localeId, services_.timeZoneId);
    GMTFormatter_ = std::make_unique<DateFormatter>("HH:mm:ss", services_.localeId, "GMT");
    // This one call also starts the clock, as each run schedules the next.
    updateTime();

    // A switch's tap turns it over and applies what it then shows: set to the
    // opposite of the stored choice, the tap lands on that choice and applies it.
    v.btnMagnetic->setSelected(!shell_.isTrueNorth);
    btnMagneticTap(v.btnMagnetic);
    // This switch is selected for imperial, so the metric flag is already the opposite state.
    // Stored metric: selected is set to true, the tap turns it to false, and the flag becomes true
    // again.
    v.btnImperial->setSelected(shell_.isKmhUnit);
    btnImperialTap(v.btnImperial);

    compass_.setUpLevel();

    v.viewNumberHeader->setNumberShadow(Qt::black, 10, QPointF(1, 1));

    if (tracks_)
        tracks_->load();
    else
        v.btnTrack->hide();

    loadStores_->suite->synchronize();
    loadStores_->standard->synchronize();
    loadStores_.reset();
}

// Works on a freshly built tree: some frames are shifted from their present place, so a second run
// on the same tree would shift them again. That is why layOutAgain builds a new one.
void ViewController::resizeViews()
{
    MainScreenViews& v = views_;
    const AppManager& manager = *AppManager::sharedInstance();
    for (PointView* view :
         {v.viewMain, v.viewTabs, v.viewCompass, v.compassView, v.viewCompassOptions, v.secondPartOfCompassView,
          v.viewMapTab, v.viewMap, v.viewTopMap, v.viewBottomMap, v.viewOptionsMap, v.viewWeather})
        manager.resizeViewFrame(*view);
    // The weather view's own children are resized too, beyond the named views above.
    manager.resizeSubViewsFramesInView(*v.viewWeather);

    // Matches one exact screen height; other heights take the ordinary layout.
    const bool tall = services_.screen.heightPoints == platform::kNotchedScreenHeight;
    const auto change = [](PointView* view, auto edit) {
        PointRect frame = view->frame();
        edit(frame);
        view->setFrame(frame);
    };
    if (tall) {
        change(v.viewMain, [](PointRect& f) {
            f.y = platform::kNotchedMainViewTop;
            f.height = platform::kNotchedMainViewHeight;
        });
        // The frames have been through the manager's resizing by now, so the fixed 12 points are
        // scaled to match.
        change(v.viewMap, [](PointRect& f) { f.y += 12 * AppManager::scaleFactor(); });
    }
    const PointRect main = v.viewMain->frame();
    const double tabs = v.viewTabs->frame().height;
    // From here the parts are hung from the bottom. With a main view of 568 and tabs of 50, the
    // tabs start at 518, and a tab view starting at 0 becomes 518 high.
    change(v.viewTabs, [&](PointRect& f) { f.y = main.height - f.height; });
    for (PointView* tab : {v.viewCompass, v.viewMapTab})
        change(tab, [&](PointRect& f) { f.height = main.height - tabs - f.y; });
    // Depends on the tab views' new heights, so it must follow the loop above: a part 200 high in
    // a view of 518 starts at 318.
    change(v.secondPartOfCompassView, [&](PointRect& f) { f.y = v.viewCompass->frame().height - f.height; });
    change(v.viewBottomMap, [&](PointRect& f) { f.y = v.viewMapTab->frame().height - f.height; });
    if (tall) {
        const double top = v.viewTopMap->frame().height;
        // Centres the options in the space below the top bar: with a bar of 60, a tab of 518 and
        // options of 100, they start at 60 + 358 / 2 = 239.
        change(v.viewOptionsMap,
               [&](PointRect& f) { f.y = top + (v.viewMapTab->frame().height - top - f.height) / 2; });
    }
}

void ViewController::btnTabTap(PointButton* sender)
{
    MainScreenViews& v = views_;
    for (PointButton* tab : {v.btnCompass, v.btnMap, v.btnWeather})
        tab->setBackgroundColor(Qt::transparent);
    sender->setBackgroundColor(shell_.tabSelectedColor);
    // The tab bar's tags: 0 compass, 1 map, 2 weather. Another sender moves
    // the highlight and leaves the shown tab as it is.
    const int tag = sender->tag();
    if (tag >= 0 && tag <= 2) {
        v.viewCompass->setVisible(tag == 0);
        v.viewMapTab->setVisible(tag == 1);
        v.viewWeather->setVisible(tag == 2);
    }
    checkLocationService();
}

void ViewController::btnColorChange(PointButton*)
{
    // The new scheme is applied first and then stored, so the next load begins with it.
    shell_.colorType = ColorScheme::next(shell_.colorType);
    changeColor();
    const auto sharedSettings = suite();
    sharedSettings->setInteger(shell_.colorType, "colorType");
    sharedSettings->synchronize();
}

void ViewController::applyCaptionColours(PointLabel* selected, PointLabel* other)
{
    selected->setTextColor(Qt::white);
    other->setTextColor(shell_.deselectedColor);
}

void ViewController::changeColor()
{
    MainScreenViews& v = views_;
    const ColorScheme scheme = ColorScheme::forType(shell_.colorType);
    v.viewCompassBorder->setBorderColor(scheme.compassBorder);
    v.viewTabs->setBackgroundColor(scheme.tabsBackground);
    // Kept in shell_ because later taps paint with them. They must be set before the caption calls
    // below, which read the deselected colour from there.
    shell_.tabSelectedColor = scheme.tabSelected;
    shell_.deselectedColor = scheme.deselected;
    shell_.weatherLabelColors = scheme.captions;

    if (shell_.isTrueNorth)
        applyCaptionColours(v.lblThrue, v.lblMagnetic);
    else
        applyCaptionColours(v.lblMagnetic, v.lblThrue);
    if (shell_.isKmhUnit)
        applyCaptionColours(v.lblMetric, v.lblImperial);
    else
        applyCaptionColours(v.lblImperial, v.lblMetric);
    for (PointLabel* label : v.labelColors)
        label->setTextColor(shell_.weatherLabelColors);
    for (PointLabel* label : {v.lblAltitude, v.lblAccuracy, v.lblMagneticField, v.lblSpeed})
        label->setTextColor(scheme.values);
    v.weatherViewLowLabel->setTextColor(scheme.lowHigh);
    v.weatherViewHighLabel->setTextColor(scheme.lowHigh);
    v.btnCompass->setBackgroundColor(shell_.tabSelectedColor);
    // Before the hub is set there is no weather, and the labels are updated with null.
    updateWeatherViewLabels(coreBase_ ? coreBase_->weatherProvider()->getWeather() : nullptr);

    v.bgMain->setImage(imageFor(scheme.background, v.bgMain));
    v.imgBigCompass->setImage(imageFor(scheme.compassCard, v.imgBigCompass));
    v.compass->setImage(imageFor(scheme.compassRose, v.compass));
    // The background and the border under the card have changed.
    v.imgBigCompass->invalidateBackdrop();
    v.btnFlash->setImage(imageFor(scheme.flashButton, v.btnFlash), PointButton::State::Normal);
    // Copies the tab bar's colour, so it has to follow the bar's own change above.
    v.viewBottomBgForX->setBackgroundColor(v.viewTabs->backgroundColor());
}

void ViewController::storeSuiteSetting(const char* key, bool value)
{
    // During the load the write waits for the synchronizing at its end; afterwards each choice is
    // synchronized at once, through a handle of its own.
    if (loadStores_) {
        loadStores_->suite->setBool(value, key);
        return;
    }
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
    // Selected means imperial, so the metric flag is the inverse, and the temperature unit follows
    // it. Both are set before the figures below are redrawn.
    shell_.isKmhUnit = !sender->isSelected();
    shell_.isCelsiusUnit = shell_.isKmhUnit;
    storeSuiteSetting("isKmhUnit", shell_.isKmhUnit);
    AppManager::sharedInstance()->setIsMetric(shell_.isKmhUnit);
    updateSpeed();
    weatherUpdate(coreBase_ ? coreBase_->weatherProvider()->getWeather() : nullptr);
    updateAccuracyInfoReceived(readouts_.prevAccuracy());
    updateDistanceInfo();
    if (tracks_)
        tracks_->refresh();
    goToPresenter_.refresh();
}

void ViewController::btnMagneticTap(PointButton* sender)
{
    sender->setSelected(!sender->isSelected());
    if (sender->isSelected())
        applyCaptionColours(views_.lblThrue, views_.lblMagnetic);
    else
        applyCaptionColours(views_.lblMagnetic, views_.lblThrue);
    // Here selected means true north itself, with no inversion, unlike the units switch.
    shell_.isTrueNorth = sender->isSelected();
    AppManager::sharedInstance()->setIsTrueNorth(shell_.isTrueNorth);
    storeSuiteSetting("isTrueNorth", shell_.isTrueNorth);
    updateCompassDegree();
    goToPresenter_.refresh();
}

// Turned on, tiles and weather are fetched again at once rather than after
// their back-off or the next hour.
void ViewController::networkChanged(bool enabled)
{
    // Told of both directions; the fetching below is for turning on only.
    weather_.networkChanged();
    if (!enabled)
        return;
    map_.retryStandIns();
    if (coreBase_)
        coreBase_->refreshWeatherInfo();
}

// Runs once a second and also refreshes the source status and the calibration. Each run schedules
// its successor, so a further call from elsewhere would start a second chain, of which clockTimer_
// could cancel only the latest.
void ViewController::updateTime()
{
    const auto now = services_.now();
    // A time the formatter cannot give leaves the label blank.
    views_.lblLocalTime->setText(QString::fromStdString(localFormatter_->stringFromDate(now).value_or("")));
    views_.lblGMTTime->setText(QString::fromStdString(GMTFormatter_->stringFromDate(now).value_or("")));
    sourceStatus_.refresh();
    calibration_.refresh();
    clockTimer_ = loop_.scheduleAfter(std::chrono::seconds(1), [this] { updateTime(); });
}

void ViewController::updateDateTime()
{
    // The unit choice also picks the clock: five past three in the afternoon reads 15:05 with
    // metric and 3:05 PM with imperial. The repeating timer calls this every 200 milliseconds, so
    // a switch of units shows here without a call of its own.
    const char* pattern = shell_.isKmhUnit ? "EEE, d MMM yyyy H:mm" : "EEE, d MMM yyyy h:mm a";
    views_.weatherViewDateLabel->setText(
        QString::fromStdString(UnitConverter::dateWithFormat(pattern, services_.now())));
}

void ViewController::scaleFontSizes(PointView* view) { AppManager::sharedInstance()->scaleFontSizes(*view); }
