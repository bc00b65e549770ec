/*
 * Builds the camera screen's view tree and returns pointers into it. build takes one scale from
 * the screen's width, gives it to a Builder, and has the helpers make the two hidden stamps, then
 * the main view with the picture, the top area and the controls. Frames go in either as design
 * frames, which CameraViewController::resizeViews multiplies later, or already in screen points. A
 * view given the wrong kind would be scaled twice or not at all.
 */
#include "ui/camera/CameraScreenLayout.h"

#include <cmath>

namespace {

const char* const kRegular = "ArialMT";
const char* const kBold = "Arial-BoldMT";

// Places views at design frames, or at design frames times the scale.
class Builder {
public:
    explicit Builder(double scale) : s_(scale) {}

    // Takes the frame as it is given, so the caller decides between design and screen points.
    template <typename View = PointView>
    View* container(QWidget* parent, PointRect design) const
    {
        auto* view = new View(parent);
        view->setFrame(design);
        return view;
    }

    // For views that resizeViews does not scale: on a screen 640 wide the scale is 2, and a bar 30
    // high is placed 60 high.
    template <typename View = PointView>
    View* add(QWidget* parent, PointRect design) const
    {
        return container<View>(parent, scaled(design));
    }

    // The frame is not scaled here; callers pass it through scaled() first. The font size is also
    // used as given.
    PointLabel* label(QWidget* parent, PointRect frame, const char* font, double size,
                      Qt::Alignment alignment = Qt::AlignLeft) const
    {
        auto* view = container<PointLabel>(parent, frame);
        view->setViewFont({font, size});
        view->setTextColor(Qt::white);
        view->setTextAlignment(alignment);
        return view;
    }

    PointRect scaled(PointRect design) const
    {
        return {design.x * s_, design.y * s_, design.width * s_, design.height * s_};
    }

private:
    double s_;
};

void buildTop(const Builder& b, CameraScreenViews& v)
{
    const double width = CameraScreenLayout::kDesignWidth;
    v.viewTop = b.container(v.viewMain, {0, 0, width, CameraScreenLayout::kTopHeight});
    // The same numbers as viewTop but scaled at once, because resizeViews enlarges viewTop alone.
    // At scale 2 both end up 640 wide.
    v.viewTopBg = b.add(v.viewTop, {0, 0, width, CameraScreenLayout::kTopHeight});
    v.viewTopBg->setBackgroundColor(QColor(0, 0, 0, 110));
    v.topBar = b.add(v.viewTop, {0, 0, width, 30});
    // Over the top of the coordinate line, to be a fingertip high.
    v.btnBack = b.add<PointButton>(v.viewTop, {4, 0, 44, 40});
    v.btnBack->setViewFont({kBold, 13});
    v.btnBack->setTitle("BACK");
    v.btnBack->setTitleColor(Qt::white);
    // Starts at 52, clear of the back button's right edge at 4 + 44 = 48, and ends at 268, just
    // short of the demo marker at 270.
    v.compassView = b.add<CompassView>(v.topBar, {52, 0, 216, 30});
    v.lblDemo = b.label(v.topBar, b.scaled({270, 4, 46, 22}), kBold, 11, Qt::AlignCenter);
    v.lblDemo->setText("DEMO");
    v.lblDemo->setBackgroundColor(QColor(200, 40, 40));
    v.lblDemo->setCornerRadius(3);
    v.lblDemo->hide();
    // Three rows of 17 from 32 on end at 83, inside the top area's 84. A taller row needs a larger
    // kTopHeight, which also moves the controls down.
    v.lblCordInfo = b.label(v.viewTop, b.scaled({0, 32, width, 17}), kRegular, 11);
    v.lblAddress = b.label(v.viewTop, b.scaled({0, 49, width, 17}), kRegular, 11);
    v.lblTimeDateInfo = b.label(v.viewTop, b.scaled({0, 66, width, 17}), kRegular, 11);
}

// The controls lay themselves out over the whole picture; the thumbnail
// rides in their bottom bar.
void buildControlAreas(const Builder& b, CameraScreenViews& v, double mainHeight)
{
    // A provisional frame: resizeViews moves the controls below the top area and then places the
    // thumbnail, which has no frame until then.
    v.controls = b.container<NightVisionControlsView>(v.viewMain, {0, 0, CameraScreenLayout::kDesignWidth, mainHeight});
    v.previewImageView = new ThumbnailButton(&v.controls->viewBottom());
    v.previewImageView->setBorderWidth(1);
    v.previewImageView->setBorderColor(Qt::white);
}

// The stamp's labels: a title, the coordinate line, the address and the time line.
struct StampTexts {
    PointLabel* title;
    PointLabel* cordInfo;
    PointLabel* address;
    PointLabel* timeDate;
};

// `fontScale` for the fonts that the screen's scaling at load does not reach.
StampTexts buildStampTexts(const Builder& b, PointView* band, double width, double fontScale)
{
    // `width` is in design points, as the whole frame is scaled here. Taking off 16 leaves a
    // margin of 8 on both sides.
    const auto line = [&](double y, const char* font, double size) {
        return b.label(band, b.scaled({8, y, width - 16, 18}), font, size * fontScale);
    };
    // The order must match the fields of StampTexts. The last row ends at 60 + 18 = 78, within the
    // band's 84.
    return {line(4, kBold, 14), line(24, kRegular, 11), line(42, kRegular, 11), line(60, kRegular, 11)};
}

void buildPortraitStamp(const Builder& b, CameraScreenViews& v, QSizeF screen, double scale)
{
    PortraitStamp& p = v.photo;
    p.viewPhoto = b.container(v.root, {0, 0, screen.width(), screen.height()});
    p.viewPhoto->setBackgroundColor(Qt::black);
    p.imgPhoto = b.container<PointImageView>(p.viewPhoto, {0, 0, screen.width(), screen.height()});
    // The band is scaled with the containers: its frame is a design one.
    const double band = 84;
    // The height is divided by the scale because the frame is multiplied later. On a screen 640 by
    // 1136, y is 568 - 84 = 484; doubled, 968 plus the band's 168 gives 1136 again.
    p.viewPhotoBottom =
        b.container(p.viewPhoto, {0, screen.height() / scale - band, CameraScreenLayout::kDesignWidth, band});
    p.viewPhotoBottom->setBackgroundColor(QColor(0, 0, 0, 140));
    const StampTexts t = buildStampTexts(b, p.viewPhotoBottom, CameraScreenLayout::kDesignWidth, 1);
    p.lblTitlePhoto = t.title;
    // The title is scaled with the containers: its design frame stays.
    p.lblTitlePhoto->setFrame({8, 4, CameraScreenLayout::kDesignWidth - 16, 18});
    p.lblCordInfoPhoto = t.cordInfo;
    p.lblAddressPhoto = t.address;
    p.lblTimeDateInfoPhoto = t.timeDate;
    p.viewPhoto->hide();
}

// The scaling at load walks plain views only: the turned stamp scales its
// fonts here.
void buildLandscapeStamp(const Builder& b, CameraScreenViews& v, QSizeF screen, double scale)
{
    LandscapeStamp& l = v.photoLand;
    l.viewPhotoLand = b.container<QuarterTurnedView>(v.root, {0, 0, screen.height(), screen.width()});
    l.viewPhotoLand->setBackgroundColor(Qt::black);
    l.imgPhotoLand = b.container<PointImageView>(l.viewPhotoLand, {0, 0, screen.height(), screen.width()});
    // Already in screen points, unlike the portrait band, since resizeViews does not scale this
    // one. The stamp lies sideways, so its bottom edge is at the screen's width.
    const double band = 84 * scale;
    l.viewPhotoLandBottom = b.container(l.viewPhotoLand, {0, screen.width() - band, screen.height(), band});
    l.viewPhotoLandBottom->setBackgroundColor(QColor(0, 0, 0, 140));
    const StampTexts t = buildStampTexts(b, l.viewPhotoLandBottom, screen.height() / scale, scale);
    l.lblTitlePhotoLand = t.title;
    l.lblCordInfoPhotoLand = t.cordInfo;
    l.lblAddressPhotoLand = t.address;
    l.lblTimeDateInfoPhotoLand = t.timeDate;
    // Has the same frame as the time line; aligned right, it shares that row, and
    // FittedLine::showSideBySide fills the two together.
    l.lblAltLand = b.label(l.viewPhotoLandBottom, b.scaled({8, 60, screen.height() / scale - 16, 18}), kRegular,
                           11 * scale, Qt::AlignRight);
    l.viewPhotoLand->hide();
}

}  // namespace

CameraScreenViews CameraScreenLayout::build(const platform::Services& services)
{
    const QSizeF screen(services.screen.widthPoints, services.screen.heightPoints);
    const double scale = std::fabs(screen.width()) / kDesignWidth;
    // The scale is a divisor below, so a zero, infinite or NaN one is replaced by 1.
    const double s = scale > 0 && std::isfinite(scale) ? scale : 1;
    const Builder b(s);
    CameraScreenViews v;

    v.root = new PointView;
    v.root->setFrame({0, 0, screen.width(), screen.height()});
    v.root->setBackgroundColor(Qt::black);
    buildPortraitStamp(b, v, screen, s);
    buildLandscapeStamp(b, v, screen, s);

    // Scaling rounds the main view's height up: leave room for it.
    const double mainHeight = screen.height() / s - 1e-9;
    v.viewMain = b.container(v.root, {0, 0, kDesignWidth, mainHeight});
    // Made before the top area and the controls, so that both lie over the picture.
    v.baseView = b.add<CameraPreviewView>(v.viewMain, {0, 0, kDesignWidth, mainHeight});
    buildTop(b, v);
    buildControlAreas(b, v, mainHeight);
    return v;
}
