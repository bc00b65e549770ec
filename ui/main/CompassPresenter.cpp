/*
 * Turns heading records and accelerometer samples into what the compass tab shows. A record is
 * stored in the hub, written to the labels, and its card rotation is queued; the queue's last
 * entry then starts a turn, and the marked heading's number and arc are brought up to date after
 * it. Losing the record runs through the same update, which then takes the path without a heading.
 * The level works apart from this, sharing only the animator, where each movement has its own key.
 */
#include "ui/main/CompassPresenter.h"

#include "settings/AppManager.h"
#include "ui/logic/CompassGeometry.h"
#include "ui/logic/ReadoutTexts.h"
#include "ui/main/FrameAnimation.h"
#include "units/PrintfFormat.h"
#include "units/UnitConverter.h"

#include <cmath>

namespace {

constexpr auto kTurn = std::chrono::milliseconds(100);
constexpr auto kLevelMove = std::chrono::milliseconds(300);
// A turn that moves the rim by fewer pixels than this (two a frame at the
// full rate) steps on every other frame: the eye sees no difference, the
// processor draws half as much.
constexpr double kSmallTurnPixels = 12;

const QString kDash = QString::fromUtf8("\u2014");

// The limit is an angle: with a pixelTurn of 0.005 it is 0.06, so a turn of 0.05 either way steps
// on every second frame and one of 0.1 on every frame.
int framesPerStep(double turn, double pixelTurn) { return std::fabs(turn) < kSmallTurnPixels * pixelTurn ? 2 : 1; }

}  // namespace

CompassPresenter::CompassPresenter(const platform::Services& services, const MainScreenViews& views,
                                   const ShellState& shell, const std::shared_ptr<HKCoreBase>& hub)
    : services_(services), views_(views), shell_(shell), hub_(hub), animator_(services.loop())
{
}

// The settling timer and the accelerometer both hold callbacks that use this object, so they are
// ended before its members go.
CompassPresenter::~CompassPresenter()
{
    cancelSettling();
    stopLevel();
}

// Looks through the hub on each call, since the referenced pointer may be filled only after
// construction. A null result is how the rest of the class knows there is no heading.
const CompassInfo* CompassPresenter::record() const { return hub_ ? hub_->cInfo() : nullptr; }

double CompassPresenter::currentHeading() const
{
    const CompassInfo* info = record();
    if (!info)
        return 0;
    return shell_.isTrueNorth ? info->trueHeading() : info->magneticHeading();
}

void CompassPresenter::updatedCompassInfoReceived(CompassInfo* info)
{
    // The hub must be set by the time a heading arrives. The record goes in first because
    // updateCompassDegree reads it back from there.
    hub_->setCInfo(info);
    updateCompassDegree();
}

void CompassPresenter::updatedCompassInfoLost()
{
    // The record is cleared first so that the update at the end takes the path without a heading.
    // The queue, the turn and the settling are dropped before the card goes to 0, as any of them
    // could turn it away again.
    hub_->setCInfo(nullptr);
    clearCompassUpdates();
    animator_.cancel("compass");
    cancelSettling();
    turnTarget_ = 0;
    views_.imgBigCompass->setRotation(0);
    views_.compass->setRotation(0);
    updateCompassDegree();
}

void CompassPresenter::updateCompassDegree()
{
    const MainScreenViews& v = views_;
    const CompassInfo* info = record();
    if (!info) {
        showNoHeading();
        return;
    }
    const double heading = currentHeading();
    v.lblMagneticField->setText(QString::fromStdString(ReadoutTexts::fieldStrengthText(info->magneticFieldStength())));
    v.lblHeading->setText(QString::fromStdString(ReadoutTexts::headingText(heading)));
    v.lblCompassCours->setText(QString::fromStdString(ReadoutTexts::compassCourseText(heading)));
    const platform::CompassStatus* compass = services_.compass;
    v.lblHeadingSpread->setText(
        QString::fromStdString(ReadoutTexts::headingSpreadText(compass ? compass->headingSpread : std::nullopt)));
    v.lblCompassOriantation->setText(
        QString::fromStdString(UnitConverter::headingSymbol(ReadoutTexts::truncated(heading))));
    // animateCompassRotation takes this lock again on the same thread, which is why the mutex is
    // recursive; a plain one would block here for good.
    std::lock_guard lock(compassUpdatesLock_);
    compassUpdates_.push_back(CompassGeometry::cardRotation(heading));
    animateCompassRotation();
}

void CompassPresenter::showNoHeading()
{
    const MainScreenViews& v = views_;
    for (PointLabel* label : {v.lblMagneticField, v.lblHeading, v.lblCompassCours})
        label->setText(kDash);
    v.lblCompassOriantation->setText({});
    v.lblHeadingSpread->setText({});
    // With no record this hides the arc and its number but leaves showArc_ alone, so a marked
    // heading comes back with the next record.
    createCircleWithStartAngle();
}

void CompassPresenter::animateCompassRotation()
{
    std::lock_guard lock(compassUpdatesLock_);
    if (!compassUpdates_.empty()) {
        // Only the latest rotation counts: each is absolute.
        turnCompassTo(compassUpdates_.back());
        compassUpdates_.clear();
    }
    // Runs even when the queue was empty, because the arc depends on the current heading and the
    // mark, not on a queued rotation.
    createCircleWithStartAngle();
}

void CompassPresenter::clearCompassUpdates()
{
    std::lock_guard lock(compassUpdatesLock_);
    compassUpdates_.clear();
}

void CompassPresenter::turnCompassTo(double rotation)
{
    RotatingImageView* card = views_.imgBigCompass;
    RotatingImageView* rose = views_.compass;
    const double from = card->rotation();
    const double pixel = card->pixelTurn();
    // A settling left pending would later put the card back at an older rotation, so it goes
    // before any of the paths below.
    cancelSettling();
    // During a turn the new rotation is compared with the turn's target, not with where the card
    // is now. With a pixel of 0.005 and a target of 1.000, a rotation of 1.003 changes nothing,
    // while 1.010 starts a new turn from the card's present angle.
    if (animator_.isRunning("compass")) {
        // A heading that arrives during a turn to where it points already
        // leaves that turn to finish on its own time.
        if (std::fabs(CompassGeometry::shortestTurn(turnTarget_, rotation)) < pixel)
            return;
    } else if (std::fabs(CompassGeometry::shortestTurn(from, rotation)) < pixel) {
        // Less than a pixel off at rest: no frames, the exact angle kept.
        card->setRotation(rotation);
        rose->setRotation(rotation);
        return;
    }
    turnTarget_ = rotation;
    const double turn = CompassGeometry::shortestTurn(from, rotation);
    animator_.animate(
        "compass", kTurn, Animator::Curve::EaseOut,
        [=, this](double progress) {
            // The last step uses the target itself instead of the sum, which could be off by
            // rounding or by a whole turn, and only a turn that gets this far schedules the
            // settling.
            if (progress >= 1) {
                card->turnThrough(rotation);
                rose->turnThrough(rotation);
                settleAt(rotation);
                return;
            }
            card->turnThrough(from + turn * progress);
            rose->turnThrough(from + turn * progress);
        },
        framesPerStep(turn, pixel));
}

void CompassPresenter::settleAt(double rotation)
{
    settling_ = services_.loop().scheduleAfter(kTurn, [this, rotation] {
        // The timer has fired, so its id is forgotten first; cancelSettling must not later cancel
        // an id that is no longer pending.
        settling_.reset();
        views_.imgBigCompass->setRotation(rotation);
        views_.compass->setRotation(rotation);
    });
}

void CompassPresenter::cancelSettling()
{
    if (settling_)
        services_.loop().cancel(*settling_);
    settling_.reset();
}

void CompassPresenter::btnShowArcTap()
{
    const MainScreenViews& v = views_;
    if (!record())
        return;
    // Every tap with a record marks the current heading anew, including the tap that switches the
    // arc off. The views shown below are then hidden again by createCircleWithStartAngle, which
    // has the final say on visibility.
    showArc_ = !showArc_;
    startAngle_ = static_cast<float>(currentHeading());
    AttributedText number(QString::fromStdString(PrintfFormat::fixed(startAngle_, 0)));
    AttributedText::Attributes outline;
    outline.strokeColor = QColor(26, 40, 50);
    outline.color = Qt::white;
    outline.strokeWidth = -4 * AppManager::scaleFactor();
    number.addAttributes(0, number.length(), outline);
    v.lblStartHeading->setAttributedText(number);
    v.viewNumberHeader->show();
    v.arcView->show();
    createCircleWithStartAngle();
}

void CompassPresenter::createCircleWithStartAngle()
{
    const MainScreenViews& v = views_;
    if (!showArc_ || !record()) {
        v.viewNumberHeader->hide();
        v.arcView->hide();
        return;
    }
    // Hidden while there was no heading.
    v.viewNumberHeader->show();
    v.arcView->show();
    const float heading = static_cast<float>(currentHeading());
    const float mark = startAngle_;
    HeadingMarkerView* marker = v.viewNumberHeader;
    const double markerFrom = marker->rotation();
    const double markerTo = CompassGeometry::markerRotation(heading, mark);
    const double markerTurn = CompassGeometry::shortestTurn(markerFrom, markerTo);
    marker->setNumberRotation(CompassGeometry::markNumberRotation(heading, mark));
    // A marker already in place still needs a new animation while an old one runs under the key,
    // or the old one would carry it on to its former target. The arc below takes its new shape at
    // once, without an animation.
    if (markerFrom != markerTo || animator_.isRunning("heading")) {
        animator_.animate(
            "heading", kTurn, Animator::Curve::EaseOut,
            [=](double progress) {
                marker->setRotation(progress >= 1 ? markerTo : markerFrom + markerTurn * progress);
            },
            framesPerStep(markerTurn, v.imgBigCompass->pixelTurn()));
    }

    const HeadingArc arc = CompassGeometry::arc(heading, mark);
    const QRectF bounds = v.arcView->bounds();
    const float radius = static_cast<float>(bounds.width() / 2);
    ArcShape circle;
    circle.radius = radius;
    circle.startRadians = arc.startRadians;
    circle.endRadians = arc.endRadians;
    circle.clockwise = arc.clockwise;
    // The position is the top left corner of the circle's square, which keeps the circle centred
    // in a view that is not square. Bounds of 200 by 240 from the origin give a radius of 100 and
    // a position of (0, 20).
    circle.position = QPointF(bounds.center().x() - radius, bounds.center().y() - radius);
    circle.fillColor = Qt::transparent;
    circle.strokeColor = Qt::red;
    circle.lineWidth = 10 * AppManager::scaleFactor();
    v.arcView->setCircle(circle);
}

void CompassPresenter::setUpLevel()
{
    motionManager_ = services_.makeAccelerometer();
    if (!motionManager_)
        return;
    motionManager_->setAccelerometerUpdateInterval(0.3);
    if (!motionManager_->isAccelerometerAvailable())
        return;
    const PointRect field = views_.viewAccelerometer->frame();
    const PointRect bubble = views_.imgAccelerometer->frame();
    // The level is built from the frames as they are now, so the views must be laid out before
    // this call. It also has to exist before the updates start, since levelSample uses it
    // unchecked. Without an accelerometer it stays empty and level() gives null.
    level_.emplace(QSizeF(field.width, field.height), QRectF(bubble.x, bubble.y, bubble.width, bubble.height));
    levelTarget_ = level_->accelFrame();
    motionManager_->startAccelerometerUpdates([this](const platform::Acceleration& sample) { levelSample(sample); });
}

void CompassPresenter::stopLevel()
{
    if (motionManager_)
        motionManager_->stopAccelerometerUpdates();
}

void CompassPresenter::levelSample(const platform::Acceleration& acceleration)
{
    const QRectF to = level_->sample(acceleration.x, acceleration.y);
    // A target less than a pixel from the last one lets the bubble rest.
    const double pixel = 1 / PointView::devicePixelsPerPoint();
    // The target is kept when a sample is skipped, so slow drift adds up. At one pixel per point,
    // samples 0.4, 0.8 and 1.2 points from the last target leave the bubble alone twice and move
    // it on the third.
    if (std::fabs(to.x() - levelTarget_.x()) < pixel && std::fabs(to.y() - levelTarget_.y()) < pixel)
        return;
    levelTarget_ = to;
    animateFrame(animator_, views_.imgAccelerometer, "level", {to.x(), to.y(), to.width(), to.height()}, kLevelMove);
}
