/*
 * Keeps a quarter-turned view's two sizes apart: the widget holds the unturned one, in which
 * contents are laid out, and frame() reports the turned extent.
 */
#include "ui/camera/StampViews.h"

PointRect QuarterTurnedView::frame() const
{
    const PointRect unturned = PointView::frame();
    if (!turned_)
        return unturned;
    // A view 300 by 100 turned to (10, 20) reports {10, 20, 100, 300}.
    return {x_, y_, unturned.height, unturned.width};
}

void QuarterTurnedView::setFrame(const PointRect& frame)
{
    turned_ = false;
    PointView::setFrame(frame);
}

void QuarterTurnedView::turnQuarterTo(double x, double y)
{
    const PointRect unturned = PointView::frame();
    PointView::setFrame({x, y, unturned.width, unturned.height});
    turned_ = true;
    x_ = x;
    y_ = y;
}

void LandscapeStamp::fitToBounds()
{
    const double width = viewPhotoLand->boundsWidth();
    const auto stretch = [](PointView& view, double to) {
        PointRect frame = view.frame();
        // The left margin is repeated on the right.
        frame.width = to - 2 * frame.x;
        view.setFrame(frame);
    };
    stretch(*imgPhotoLand, width);
    stretch(*viewPhotoLandBottom, width);
    for (PointLabel* line :
         {lblTitlePhotoLand, lblCordInfoPhotoLand, lblAddressPhotoLand, lblTimeDateInfoPhotoLand, lblAltLand})
        stretch(*line, width);
}
