/*
 * Builds the camera screen's controls as child widgets, places them within the frame and cuts the
 * widget's mask to the visible ones. The constructor creates the children, owned through their Qt
 * parents, but gives them no frames; setFrame does that and has the button plates drawn to fit.
 * layoutControls, setModsAlpha and setTimeShown end by rebuilding the mask, and any new way of
 * moving or hiding a direct child has to do the same, or the mask goes stale.
 */
#include "ui/camera/NightVisionControlsView.h"

#include "ui/camera/ControlArtwork.h"
#include "ui/logic/GaugeTexts.h"

#include <QGraphicsOpacityEffect>
#include <QRegion>

#include <algorithm>
#include <optional>

namespace {

using ControlArtwork::Art;
using ControlArtwork::captureArt;
using ControlArtwork::drawn;

// A titled button on a plate that lights up while it is selected; the
// plates come with its frame, of its size or of `plate`'s in its middle.
void dressButton(PointButton& button, const QString& title, double fontSize = 13)
{
    button.setTitle(title);
    button.setViewFont({"Arial-BoldMT", fontSize});
}

void setPlatedFrame(PointButton& button, const PointRect& frame, std::optional<QSizeF> plate = std::nullopt)
{
    button.setFrame(frame);
    // A plate smaller than the frame leaves the button itself at full size: at width 320 a mode
    // button is 80 by 48 points while its plate is 80 by 36.
    const QSizeF size = plate.value_or(QSizeF(frame.width, frame.height));
    button.setImage(drawn(Art::Plate, size), PointButton::State::Normal);
    button.setImage(drawn(Art::LitPlate, size), PointButton::State::Selected);
}

}  // namespace

NightVisionControlsView::NightVisionControlsView(QWidget* parent) : PointView(parent)
{
    viewBottom_ = new PointView(this);
    viewBottom_->setBackgroundColor(QColor(0, 0, 0, 150));
    btnColorCamera_ = new PointButton(viewBottom_);
    dressButton(*btnColorCamera_, "NV");
    captureButton_ = new PointButton(viewBottom_);
    captureModeButton_ = new PointButton(viewBottom_);
    captureModeButton_->setImage(drawn(Art::SwitchOff), PointButton::State::Normal);
    captureModeButton_->setImage(drawn(Art::SwitchOn), PointButton::State::Selected);
    icCamera_ = new CaptureIndicator(CaptureIndicator::Glyph::Photo, viewBottom_);
    icCamera_->setHighlighted(true);
    icVideo_ = new CaptureIndicator(CaptureIndicator::Glyph::Video, viewBottom_);

    viewMods_ = new PointView(this);
    viewMods_->setBackgroundColor(QColor(0, 0, 0, 150));
    modsOpacity_ = new QGraphicsOpacityEffect(viewMods_);
    viewMods_->setGraphicsEffect(modsOpacity_);
    btnNorm_ = new PointButton(viewMods_);
    btnHigh_ = new PointButton(viewMods_);
    btnMax_ = new PointButton(viewMods_);
    dressButton(*btnNorm_, "NORM");
    dressButton(*btnHigh_, "HIGH");
    dressButton(*btnMax_, "MAX");
    btnNorm_->setSelected(true);

    viewGrid_ = new PointView(this);
    viewGrid_->setBackgroundColor(QColor(0, 0, 0, 150));
    // A graphics effect serves one widget at a time, so the notation's panel needs its own;
    // setModsAlpha keeps the two at the same opacity.
    gridOpacity_ = new QGraphicsOpacityEffect(viewGrid_);
    viewGrid_->setGraphicsEffect(gridOpacity_);
    btnLatLon_ = new PointButton(viewGrid_);
    btnUtm_ = new PointButton(viewGrid_);
    btnMgrs_ = new PointButton(viewGrid_);
    dressButton(*btnLatLon_, "LAT/LON", 12);
    dressButton(*btnUtm_, "UTM", 12);
    dressButton(*btnMgrs_, "MGRS", 12);

    const auto control = [this](PointButton*& up, PointButton*& down, RingGauge*& gauge, PointLabel*& label,
                                double maximum, int upTag) {
        auto* view = new PointView(this);
        up = new PointButton(view);
        down = new PointButton(view);
        dressButton(*up, "+", 20);
        dressButton(*down, "\u2212", 20);
        // The pair takes two tags in a row, 1 and 2 for gain, 3 and 4 for zoom, and
        // NightVisionControls::repeatTick switches on these numbers.
        up->setTag(upTag);
        down->setTag(upTag + 1);
        gauge = new RingGauge(maximum, view);
        // Made after the gauge because the two share one frame and a later sibling is drawn on
        // top.
        label = new PointLabel(view);
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setViewFont({"Arial-BoldMT", 11});
        return view;
    };
    viewAmp_ = control(btnAmpUp_, btnAmpDown_, progressAmp_, lblAmpProgress_, GaugeTexts::kGainGaugeMaximum, 1);
    viewZoom_ = control(btnZoomIn_, btnZoomOut_, progressZoom_, lblZoomProgress_, GaugeTexts::kZoomGaugeMaximum, 3);
    // These match the presenter's starting gain 0 and zoom 1: on the range from -2 to 5, 0 lies
    // 2/7 of the way up, which is 28.6%.
    lblAmpProgress_->setText("28.6%");
    lblZoomProgress_->setText("1.0x");

    btnFlash_ = new PointButton(this);
    btnRotate_ = new PointButton(this);
    btnRefresh_ = new PointButton(this);
    dressButton(*btnFlash_, "TORCH", 9);
    dressButton(*btnRotate_, "FLIP", 10);
    dressButton(*btnRefresh_, "RESET", 9);

    viewTime_ = new PointView(this);
    viewTime_->setBackgroundColor(QColor(0, 0, 0, 150));
    viewTime_->setCornerRadius(4);
    lblTime_ = new PointLabel(viewTime_);
    lblTime_->setTextColor(Qt::white);
    lblTime_->setTextAlignment(Qt::AlignHCenter);
    lblTime_->setViewFont({"ArialMT", 14});
    lblTime_->setText("00:00:00");

    setCaptureImages("btnPhoto", "btnPhotoPush");
    // The capture button shows its pushed artwork while held; its tap
    // belongs to the capture.
    captureButton_->setTouchDownAction(
        [this](PointButton* button) { button->setImage(captureArt(captureImagePush_), PointButton::State::Normal); });
    // Both handlers look up the artwork's name when they run, so a later setCaptureImages needs no
    // rewiring.
    captureButton_->setTouchUpAction(
        [this](PointButton* button) { button->setImage(captureArt(captureImage_), PointButton::State::Normal); });
    // Has to follow the creation of both panels and their effects. Without it the panels would
    // appear together with this view, as child widgets do unless hidden.
    setModsAlpha(0);
    setTimeShown(false);
}

void NightVisionControlsView::setFrame(const PointRect& frame)
{
    // The base class goes first, since layoutControls reads the size back through frame().
    PointView::setFrame(frame);
    layoutControls();
}

void NightVisionControlsView::layoutControls()
{
    const double w = frame().width;
    const double h = frame().height;
    // Lengths below are written for a width of 320 and scaled by k: at width 400, k is 1.25 and
    // the bar is 120 high.
    const double k = w / 320;

    const double barHeight = 96 * k;
    viewBottom_->setFrame({0, h - barHeight, w, barHeight});
    const double mid = barHeight / 2;
    // The screen's thumbnail of the newest capture takes the bar's left end.
    setPlatedFrame(*btnColorCamera_, {72 * k, mid - 22 * k, 44 * k, 44 * k});
    captureButton_->setFrame({w / 2 - 35 * k, mid - 35 * k, 70 * k, 70 * k});
    icCamera_->setFrame({210 * k, mid - 10 * k, 20 * k, 20 * k});
    captureModeButton_->setFrame({234 * k, mid - 22 * k, 44 * k, 44 * k});
    icVideo_->setFrame({284 * k, mid - 10 * k, 20 * k, 20 * k});

    // The panel overlaps the bar by one point; the value controls stand
    // 24 points (scaled) above it.
    const double modsHeight = 48 * k;
    const double modsY = viewBottom_->frame().y - modsHeight + 1;
    viewMods_->setFrame({0, modsY, w, modsHeight});
    const double modeWidth = 80 * k;
    // Three buttons and four equal gaps fill the width: at 320 the gaps are 20 and the buttons
    // start at 20, 120 and 220.
    const double gap = (w - 3 * modeWidth) / 4;
    PointButton* modes[] = {btnNorm_, btnHigh_, btnMax_};
    for (int i = 0; i < 3; ++i)
        setPlatedFrame(*modes[i], {gap + i * (modeWidth + gap), 0, modeWidth, modsHeight},
                       QSizeF(modeWidth, modsHeight - 12 * k));

    const double controlWidth = 144 * k;
    const double controlHeight = 56 * k;
    const double controlY = modsY - controlHeight - 24 * k;
    viewAmp_->setFrame({8 * k, controlY, controlWidth, controlHeight});
    viewZoom_->setFrame({w - 8 * k - controlWidth, controlY, controlWidth, controlHeight});
    // Minus, the ring with its label, plus.
    const auto layoutValue = [&](PointButton& down, PointButton& up, RingGauge& gauge, PointLabel& label) {
        const double button = 40 * k;
        setPlatedFrame(down, {0, (controlHeight - button) / 2, button, button});
        setPlatedFrame(up, {controlWidth - button, (controlHeight - button) / 2, button, button});
        const PointRect ring{controlWidth / 2 - controlHeight / 2, 0, controlHeight, controlHeight};
        gauge.setFrame(ring);
        label.setFrame(ring);
    };
    layoutValue(*btnAmpDown_, *btnAmpUp_, *progressAmp_, *lblAmpProgress_);
    layoutValue(*btnZoomOut_, *btnZoomIn_, *progressZoom_, *lblZoomProgress_);

    // On a screen squatter than a phone's the column shrinks to end a gap
    // above the value controls: reaching into them, it took their taps.
    const double tool = std::min(44 * k, (controlY - 32 * k) / 3);
    // The 32 in the size above is four gaps of 8: one over the column, two inside it, one below.
    // In a 320 by 340 frame controlY is 117, so a button is 28.3 high and the column ends at 109.
    PointButton* tools[] = {btnFlash_, btnRotate_, btnRefresh_};
    for (int i = 0; i < 3; ++i)
        setPlatedFrame(*tools[i], {w - tool - 8 * k, 8 * k + i * (tool + 8 * k), tool, tool});

    // The notation's choice is as high as the column's buttons and ends a
    // gap short of them.
    const double gridWidth = w - tool - 24 * k;
    // At width 320 with 44-point buttons, gridWidth is 252: the panel ends at 260, 8 short of the
    // column at 268, and a choice is 76 wide.
    viewGrid_->setFrame({0, 0, gridWidth + 8 * k, tool + 16 * k});
    const double choiceWidth = (gridWidth - 24 * k) / 3;
    PointButton* choices[] = {btnLatLon_, btnUtm_, btnMgrs_};
    for (int i = 0; i < 3; ++i)
        setPlatedFrame(*choices[i], {8 * k + i * (choiceWidth + 8 * k), 8 * k, choiceWidth, tool});

    viewTime_->setFrame({w / 2 - 50 * k, controlY - 38 * k, 100 * k, 26 * k});
    lblTime_->setFrame({0, 0, 100 * k, 26 * k});
    // The mask is built from the children's geometry, so this has to follow the last setFrame.
    updateMask();
}

void NightVisionControlsView::updateMask()
{
    QRegion touchable;
    // Direct children are enough, as the buttons lie within their panels. isVisibleTo asks whether
    // a child would show once this view does, so the mask comes out right even while the view is
    // still hidden.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(this))
            touchable += child->geometry();
    if (touchable.isEmpty())
        touchable = QRect(0, 0, 1, 1);  // an empty mask would mean no mask
    setMask(touchable);
}

void NightVisionControlsView::setModsAlpha(double alpha)
{
    modsAlpha_ = alpha;
    modsOpacity_->setOpacity(alpha);
    // Opacity alone would leave the panels in the mask, taking touches unseen, so they are hidden
    // at 0. Above 0 they take touches again, even early in a fade.
    viewMods_->setVisible(alpha > 0);
    gridOpacity_->setOpacity(alpha);
    viewGrid_->setVisible(alpha > 0);
    updateMask();
}

void NightVisionControlsView::setTimeShown(bool shown)
{
    viewTime_->setVisible(shown);
    updateMask();
}

void NightVisionControlsView::setCaptureImages(const QString& normal, const QString& highlighted)
{
    captureImage_ = normal;
    captureImagePush_ = highlighted;
    captureButton_->setImage(captureArt(normal), PointButton::State::Normal);
}
