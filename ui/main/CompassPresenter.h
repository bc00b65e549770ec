#pragma once

#include "core/HKCoreBase.h"
#include "platform/Services.h"
#include "ui/logic/Animator.h"
#include "ui/logic/BubbleLevel.h"
#include "ui/main/MainScreenViews.h"
#include "ui/main/ShellState.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The compass tab: the turning card, the heading texts, the marked heading
// with its arc, and the bubble level. Reads the north reference of the
// shell and the compass record of the screen's hub. Without a record (no
// heading yet, or its source went away) the tab is as loaded: the card at
// rest unturned, dashes for the heading and the field, no compass point, no
// arc, and nothing to mark. Main run loop only.
//
// Nothing moves for less than a pixel: a heading within a pixel of the
// card's running turn (or of the card at rest) starts no new turn, and a
// level sample within a pixel of the bubble's last target leaves it alone.
// A small turn (under two pixels a frame at the rim) steps at half the
// frame rate, over the same time. A turn ends on its last frame, and the
// card settles at the exact angle one turn's time later unless another
// heading comes first: headings in a stream show their turns from the
// card's kept copies, and only a heading that stays is drawn exactly.
class CompassPresenter {
public:
    // `views` are filled at load; `hub` is the screen's, set by the launch
    // and empty before. All of them and `services` outlive the presenter.
    CompassPresenter(const platform::Services& services, const MainScreenViews& views, const ShellState& shell,
                     const std::shared_ptr<HKCoreBase>& hub);
    ~CompassPresenter();
    CompassPresenter(const CompassPresenter&) = delete;
    CompassPresenter& operator=(const CompassPresenter&) = delete;

    void updatedCompassInfoReceived(CompassInfo* info);
    // Back to the load state until the next heading.
    void updatedCompassInfoLost();
    void updateCompassDegree();
    void animateCompassRotation();
    void btnShowArcTap();
    void createCircleWithStartAngle();

    // The load's parts: an empty queue of rotations, then the level.
    void clearCompassUpdates();
    void setUpLevel();
    // Stops the level's samples, before the views go.
    void stopLevel();

    bool showArc() const { return showArc_; }
    float startAngle() const { return startAngle_; }
    const BubbleLevel* level() const { return level_ ? &*level_ : nullptr; }

private:
    const CompassInfo* record() const;
    double currentHeading() const;
    void showNoHeading();
    void turnCompassTo(double rotation);
    // The card and rose at the exact angle, once no new heading has come.
    void settleAt(double rotation);
    void cancelSettling();
    void levelSample(const platform::Acceleration& acceleration);

    const platform::Services& services_;
    const MainScreenViews& views_;
    const ShellState& shell_;
    const std::shared_ptr<HKCoreBase>& hub_;
    Animator animator_;

    std::vector<double> compassUpdates_;
    std::recursive_mutex compassUpdatesLock_;
    bool showArc_ = false;
    float startAngle_ = 0;
    std::unique_ptr<platform::Accelerometer> motionManager_;
    std::optional<BubbleLevel> level_;
    // Where the card turns and the bubble moves to, for the rest rules.
    double turnTarget_ = 0;
    std::optional<platform::RunLoop::TimerId> settling_;
    QRectF levelTarget_;
};
