#pragma once

#include "ui/kit/PointImageView.h"
#include "ui/kit/PointLabel.h"
#include "ui/kit/PointView.h"

// A view turned by a quarter: its contents are laid out in its unturned
// bounds, and its frame is the turned extent in its parent. Widgets do not
// turn, so the widget keeps the unturned size; whoever renders the view
// applies rotation().
class QuarterTurnedView : public PointView {
public:
    explicit QuarterTurnedView(QWidget* parent = nullptr) : PointView(parent) {}

    PointRect frame() const override;
    // Sets the unturned frame and no turn.
    void setFrame(const PointRect& frame) override;
    // Turns by a quarter (radians π/2) and moves the turned extent to `origin`.
    void turnQuarterTo(double x, double y);

    double rotation() const { return turned_ ? kQuarter : 0; }
    // The unturned size, in which the contents lie.
    double boundsWidth() const { return PointView::frame().width; }
    double boundsHeight() const { return PointView::frame().height; }

    static constexpr double kQuarter = 1.5707963267948966;

private:
    bool turned_ = false;
    double x_ = 0;
    double y_ = 0;
};

// The portrait stamp that the capture flow renders: the still, a title and
// copies of the overlay texts on a bottom band.
struct PortraitStamp {
    PointView* viewPhoto = nullptr;
    PointImageView* imgPhoto = nullptr;
    PointView* viewPhotoBottom = nullptr;
    PointLabel* lblTitlePhoto = nullptr;
    PointLabel* lblCordInfoPhoto = nullptr;
    PointLabel* lblAddressPhoto = nullptr;
    PointLabel* lblTimeDateInfoPhoto = nullptr;
};

// The landscape stamp, laid out sideways and turned a quarter over the screen.
struct LandscapeStamp {
    QuarterTurnedView* viewPhotoLand = nullptr;
    PointImageView* imgPhotoLand = nullptr;
    PointView* viewPhotoLandBottom = nullptr;
    PointLabel* lblTitlePhotoLand = nullptr;
    PointLabel* lblCordInfoPhotoLand = nullptr;
    PointLabel* lblAddressPhotoLand = nullptr;
    PointLabel* lblTimeDateInfoPhotoLand = nullptr;
    PointLabel* lblAltLand = nullptr;

    // Stretches the picture, the band and its lines, margins kept, to the
    // stamp's unturned width, which a screen's adaptation may change after
    // the layout (the 812-point screen narrows it).
    void fitToBounds();
};
