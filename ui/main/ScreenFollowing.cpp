/*
 * Waits until the window's size has settled, then passes it on in points. Each resize restarts the
 * delay, so a run of quick resizes ends in one follow().
 */
#include "ui/main/ScreenFollowing.h"

#include "ui/kit/PointView.h"

ScreenFollowing::ScreenFollowing(MainWindow& window, platform::RunLoop& loop, platform::Screen& screen)
    : window_(window), loop_(loop), screen_(screen), asked_{screen.widthPoints, screen.heightPoints}
{
    window_.setResizedAction([this] {
        if (settling_)
            loop_.cancel(*settling_);
        settling_ = loop_.scheduleAfter(kSettleDelay, [this] {
            settling_.reset();
            follow();
        });
    });
}

ScreenFollowing::~ScreenFollowing()
{
    window_.setResizedAction(nullptr);
    if (settling_)
        loop_.cancel(*settling_);
}

void ScreenFollowing::follow()
{
    // At 2 pixels per point, a window 1000 pixels wide is 500 points.
    const double ppp = PointView::pixelsPerPoint();
    const double width = window_.width() / ppp;
    const double height = window_.height() / ppp;
    // Showing the window tells its size too; that one needs no new layout.
    if (asked_ == std::pair(width, height))
        return;
    asked_ = {width, height};
    // The sizes are captured by value, as the action may run only later, when the camera screen
    // comes off.
    window_.rootViewController()->followScreen([this, width, height] {
        screen_.widthPoints = width;
        screen_.heightPoints = height;
    });
}
