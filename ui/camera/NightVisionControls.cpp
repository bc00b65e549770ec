/*
 * Draws the camera controls as simple shapes, lays them out in proportion to the view's width and
 * turns taps into camera calls. The view builds its widgets once, then places them and redraws
 * their plates each time it is given a frame. The presenter installs its handlers when
 * constructed; a held gain or zoom button goes through the repeater to a clamped value, which then
 * feeds a camera filter, a label and a ring. The view's mask depends on where its children are and
 * which are visible, so layout and the visibility setters recompute it last.
 */
#include "ui/camera/NightVisionControls.h"

#include "camera/AffineTransform.h"
#include "camera/CameraController.h"
#include "ui/logic/GaugeTexts.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

namespace {

// The bright yellow of the screen's read-outs, for what is on or chosen.
const QColor kLit(255, 216, 0);
const QColor kDim(160, 160, 160);
// Artwork is drawn at this many pixels a point and scaled to its button.
constexpr double kArtScale = 4;
// The size of round artwork, in points.
constexpr QSizeF kRoundArt(32, 32);

// The two plates are drawn at the size of their button; the switch and capture shapes use the
// default square, which their circles and track proportions count on.
enum class Art { Plate, LitPlate, SwitchOff, SwitchOn, Photo, PhotoPush, Video, VideoPush };

// No artwork of its own ships for the controls: simple shapes stand in,
// drawn in the shape of the button they go on.
QPixmap drawn(Art art, QSizeF points = kRoundArt)
{
    // Points become artwork pixels here: the default 32 by 32 points gives 128 by 128 pixels. A
    // size that rounds to nothing, as in a layout of zero width, returns a null pixmap before any
    // painter is opened on it.
    const QSize pixels = (points * kArtScale).toSize();
    if (pixels.isEmpty())
        return {};
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 4 is half of the widest pen used below, 8, so a stroke centred on the edge of
    // the area still falls inside the pixmap.
    const QRectF area = QRectF(QPointF(), pixels).adjusted(4, 4, -4, -4);
    const auto disc = [&](const QColor& ring, const QColor& fill) {
        painter.setPen(QPen(ring, 8));
        painter.setBrush(fill);
        painter.drawEllipse(area);
    };
    // The track is the middle half of the area and the knob sits 4 pixels inside it. In 128-pixel
    // artwork the area is 120 high, the track 60 and the knob 52; the knob starts at x 8 when off
    // and at 68 when on.
    const auto pill = [&](bool on) {
        const QRectF track = area.adjusted(0, area.height() * 0.25, 0, -area.height() * 0.25);
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? kLit : kDim);
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        painter.setBrush(Qt::white);
        const double side = track.height() - 8;
        painter.drawEllipse(QRectF(on ? track.right() - side - 4 : track.left() + 4, track.top() + 4, side, side));
    };
    switch (art) {
    case Art::Plate:
    case Art::LitPlate:
        painter.setPen(QPen(art == Art::LitPlate ? kLit : QColor(Qt::white), 6));
        painter.setBrush(QColor(0, 0, 0, art == Art::LitPlate ? 160 : 90));
        painter.drawRoundedRect(area, 24, 24);
        break;
    case Art::SwitchOff: pill(false); break;
    case Art::SwitchOn: pill(true); break;
    case Art::Photo: disc(QColor(200, 200, 200), Qt::white); break;
    case Art::PhotoPush: disc(QColor(200, 200, 200), QColor(150, 150, 150)); break;
    case Art::Video: disc(Qt::white, QColor(220, 30, 30)); break;
    case Art::VideoPush: disc(Qt::white, QColor(130, 15, 15)); break;
    }
    return pixmap;
}

// Maps the names held by the view to drawings. An unknown name gives a null pixmap, so a new name
// passed to setCaptureImages needs a case here as well.
QPixmap captureArt(const QString& name)
{
    if (name == "btnPhoto")
        return drawn(Art::Photo);
    if (name == "btnPhotoPush")
        return drawn(Art::PhotoPush);
    if (name == "btnVideo")
        return drawn(Art::Video);
    if (name == "btnVideoPush")
        return drawn(Art::VideoPush);
    return {};
}

// A titled button on a plate that lights up while it is selected; the
// plates come with its frame.
void dressButton(PointButton& button, const QString& title, double fontSize = 13)
{
    button.setTitle(title);
    button.setViewFont({"Arial-BoldMT", fontSize});
}

// Redraws both plates at the new size, so that border and corner radius keep their proportions
// instead of being stretched. Frames of plated buttons should be set through here, since a plain
// setFrame would keep plates drawn for the old size.
void setPlatedFrame(PointButton& button, const PointRect& frame)
{
    button.setFrame(frame);
    const QSizeF size(frame.width, frame.height);
    button.setImage(drawn(Art::Plate, size), PointButton::State::Normal);
    button.setImage(drawn(Art::LitPlate, size), PointButton::State::Selected);
}

}  // namespace

RingGauge::RingGauge(double maximum, QWidget* parent) : PointView(parent), maximum_(maximum) {}

// The value is stored as given and limited only when painted, so value() can return more than the
// maximum.
void RingGauge::setValue(double value)
{
    value_ = value;
    update();
}

void RingGauge::paintInPoints(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = std::min(bounds().width(), bounds().height()) * 0.1;
    // Insetting by the full stroke width keeps the ring, whose stroke reaches half that width
    // outwards, within the bounds.
    const QRectF ring = bounds().adjusted(width, width, -width, -width);
    painter.setPen(QPen(QColor(255, 255, 255, 70), width));
    painter.drawEllipse(ring);
    // A maximum of zero or less shows an empty ring and avoids the division.
    const double share = maximum_ > 0 ? std::clamp(value_ / maximum_, 0.0, 1.0) : 0;
    painter.setPen(QPen(kLit, width, Qt::SolidLine, Qt::RoundCap));
    // Qt's angles are sixteenths of a degree, counter-clockwise from three o'clock.
    painter.drawArc(ring, 90 * 16, -static_cast<int>(share * 360 * 16));
}

CaptureIndicator::CaptureIndicator(Glyph glyph, QWidget* parent) : PointView(parent), glyph_(glyph) {}

void CaptureIndicator::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    update();
}

void CaptureIndicator::paintInPoints(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = bounds();
    const double w = area.width();
    const double h = area.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlighted_ ? kLit : kDim);
    if (glyph_ == Glyph::Photo) {
        painter.drawRoundedRect(QRectF(0, h * 0.25, w, h * 0.6), w * 0.1, w * 0.1);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(w / 2, h * 0.55), w * 0.18, w * 0.18);
    } else {
        painter.drawRoundedRect(QRectF(0, h * 0.3, w * 0.65, h * 0.5), w * 0.08, w * 0.08);
        QPainterPath lens;
        // The triangle's tip touches the middle of the body's right edge, 0.3 + 0.5 / 2 = 0.55 of
        // the height, and opens towards the right.
        lens.moveTo(w * 0.65, h * 0.55);
        lens.lineTo(w, h * 0.3);
        lens.lineTo(w, h * 0.8);
        lens.closeSubpath();
        painter.drawPath(lens);
    }
}

// Builds the whole widget tree, with each group's buttons as children of its panel so that they
// move and hide together. Frames come later from setFrame. The calls at the end use the capture
// button, the opacity effect and the time panel, so they must stay after the creation of these.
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
    // The effect covers the panel with its children, so the three mode buttons fade along with the
    // background.
    modsOpacity_ = new QGraphicsOpacityEffect(viewMods_);
    viewMods_->setGraphicsEffect(modsOpacity_);
    btnNorm_ = new PointButton(viewMods_);
    btnHigh_ = new PointButton(viewMods_);
    btnMax_ = new PointButton(viewMods_);
    dressButton(*btnNorm_, "NORM");
    dressButton(*btnHigh_, "HIGH");
    dressButton(*btnMax_, "MAX");
    // Only the view's starting look is set here; no mode is sent to the camera until a button is
    // tapped.
    btnNorm_->setSelected(true);

    // Builds one value control and stores its parts in the members passed by reference. The down
    // button takes the tag after the up button's, so 1 gives 1 and 2, and 3 gives 3 and 4;
    // repeatTick relies on these numbers. The label is created after the gauge and so is stacked
    // above the ring, whose frame it shares.
    const auto control = [this](PointButton*& up, PointButton*& down, RingGauge*& gauge, PointLabel*& label,
                                double maximum, int upTag) {
        auto* view = new PointView(this);
        up = new PointButton(view);
        down = new PointButton(view);
        dressButton(*up, "+", 20);
        dressButton(*down, "\u2212", 20);
        up->setTag(upTag);
        down->setTag(upTag + 1);
        gauge = new RingGauge(maximum, view);
        label = new PointLabel(view);
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setViewFont({"Arial-BoldMT", 11});
        return view;
    };
    viewAmp_ = control(btnAmpUp_, btnAmpDown_, progressAmp_, lblAmpProgress_, GaugeTexts::kGainGaugeMaximum, 1);
    viewZoom_ = control(btnZoomIn_, btnZoomOut_, progressZoom_, lblZoomProgress_, GaugeTexts::kZoomGaugeMaximum, 3);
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
    captureButton_->setTouchDownAction([this](PointButton* button) {
        // The name is looked up at the moment of the press, so a change of capture mode needs no
        // new handler. The pushed artwork replaces the Normal image, which the touch-up action
        // must put back.
        button->setImage(captureArt(captureImagePush_), PointButton::State::Normal);
    });
    captureButton_->setTouchUpAction([this](PointButton* button) {
        button->setImage(captureArt(captureImage_), PointButton::State::Normal);
    });
    setModsAlpha(0);
    setTimeShown(false);
}

void NightVisionControlsView::setFrame(const PointRect& frame)
{
    // The base class has to store the frame first, because the layout reads it back through
    // frame().
    PointView::setFrame(frame);
    layoutControls();
}

// All sizes are for a width of 320 points and scale by k, vertical ones too; the height only
// decides where the bottom bar sits. At 320 by 500 the bar starts at 404, the mode panel at 404 −
// 48 + 1 = 357 and the value controls at 357 − 56 − 24 = 277.
void NightVisionControlsView::layoutControls()
{
    const double w = frame().width;
    const double h = frame().height;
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
    // Four equal gaps surround the three buttons: at 320 points, (320 − 240) / 4 = 20 puts them at
    // x 20, 120 and 220.
    const double gap = (w - 3 * modeWidth) / 4;
    PointButton* modes[] = {btnNorm_, btnHigh_, btnMax_};
    for (int i = 0; i < 3; ++i)
        setPlatedFrame(*modes[i], {gap + i * (modeWidth + gap), 6 * k, modeWidth, modsHeight - 12 * k});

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
        // The ring is a centred square as high as the control. Unscaled it covers 44 to 100 of the
        // 144 points, leaving 4 points to the buttons at 0 to 40 and 104 to 144.
        const PointRect ring{controlWidth / 2 - controlHeight / 2, 0, controlHeight, controlHeight};
        gauge.setFrame(ring);
        label.setFrame(ring);
    };
    layoutValue(*btnAmpDown_, *btnAmpUp_, *progressAmp_, *lblAmpProgress_);
    layoutValue(*btnZoomOut_, *btnZoomIn_, *progressZoom_, *lblZoomProgress_);

    const double tool = 44 * k;
    PointButton* tools[] = {btnFlash_, btnRotate_, btnRefresh_};
    for (int i = 0; i < 3; ++i)
        setPlatedFrame(*tools[i], {w - tool - 8 * k, 8 * k + i * (tool + 8 * k), tool, tool});

    viewTime_->setFrame({w / 2 - 50 * k, controlY - 38 * k, 100 * k, 26 * k});
    lblTime_->setFrame({0, 0, 100 * k, 26 * k});
    updateMask();
}

// Limits the view to the rectangles of its visible direct children, for painting as well as for
// touches. It has to run after any change to a child's geometry or visibility, or a shown panel
// could be cut off and a hidden one would go on blocking the picture.
void NightVisionControlsView::updateMask()
{
    QRegion touchable;
    // isVisibleTo asks whether a child would show if this view did, so the mask is right even
    // before the screen is first shown, when isVisible would be false for every child.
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
    // Visibility follows the alpha before the mask is rebuilt, so the panel's area joins the mask
    // at the first step above 0 and leaves it at 0.
    viewMods_->setVisible(alpha > 0);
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

NightVisionControls::NightVisionControls(NightVisionControlsView& view, CameraController& camera,
                                         platform::RunLoop& loop)
    : view_(view),
      camera_(camera),
      animator_(loop),
      repeat_(loop, [this](int64_t tag, double step) { repeatTick(tag, step); })
{
    connectButtons();
}

// The capture button gets no handler here. The four value buttons act on press and release, not on
// tap, and the pressed button's tag tells the repeater which value to change.
void NightVisionControls::connectButtons()
{
    const auto on = [](PointButton& button, auto handler) {
        button.setTapAction([handler](PointButton*) { handler(); });
    };
    on(view_.btnColorCamera(), [this] { colorModeButton(); });
    on(view_.btnNorm(), [this] { btnNormTap(); });
    on(view_.btnHigh(), [this] { btnHighTap(); });
    on(view_.btnMax(), [this] { btnMaxTap(); });
    on(view_.btnFlash(), [this] { switchFlash(); });
    on(view_.btnRotate(), [this] { rotateCamera(); });
    on(view_.btnRefresh(), [this] { refreshCamera(); });
    view_.captureModeButton().setTapAction([this](PointButton* button) { captureModeButtonSlide(*button); });
    for (PointButton* button : {&view_.btnAmpUp(), &view_.btnAmpDown(), &view_.btnZoomIn(), &view_.btnZoomOut()}) {
        button->setTouchDownAction([this](PointButton* pressed) { btnsTouchDown(*pressed); });
        button->setTouchUpAction([this](PointButton*) { btnsTouchUp(); });
    }
}

void NightVisionControls::colorModeButton()
{
    btnNormTap();
    PointButton& button = view_.btnColorCamera();
    button.setSelected(!button.isSelected());
    // Starting from the present alpha lets a tap during a fade turn it round without a jump: at
    // 0.4 while opening, the new fade runs from 0.4 to 0 and passes 0.2 at half progress.
    const double from = view_.modsAlpha();
    const double to = button.isSelected() ? 1 : 0;
    animator_.animate("mods", kPanelFade, Animator::Curve::EaseInOut,
                      [this, from, to](double progress) { view_.setModsAlpha(from + (to - from) * progress); });
}

void NightVisionControls::btnNormTap() { selectMode(view_.btnNorm(), 0); }

void NightVisionControls::btnHighTap() { selectMode(view_.btnHigh(), 1); }

void NightVisionControls::btnMaxTap() { selectMode(view_.btnMax(), 2); }

// Selects exactly one of the three buttons by comparing addresses, then passes the mode on;
// tapping the selected one sends its mode again.
void NightVisionControls::selectMode(PointButton& chosen, int64_t mode)
{
    for (PointButton* button : {&view_.btnNorm(), &view_.btnHigh(), &view_.btnMax()})
        button->setSelected(button == &chosen);
    drawerClosedWithMode(mode);
}

void NightVisionControls::drawerClosedWithMode(int64_t mode)
{
    if (mode >= 0 && mode <= 2)
        camera_.setNvMode(static_cast<int32_t>(mode));
}

// The tag picks both the value and the direction. Each step starts from the stored, already
// clamped value, so holding a button at a limit builds up no excess: from gain 5, a downward step
// of 0.1 gives 4.9 at once.
void NightVisionControls::repeatTick(int64_t tag, double step)
{
    switch (tag) {
    case 1: exposureTo(currentExp_ + step); break;
    case 2: exposureTo(currentExp_ - step); break;
    case 3: zoomTo(currentZoom_ + step); break;
    case 4: zoomTo(currentZoom_ - step); break;
    default: break;
    }
}

void NightVisionControls::exposureTo(double gain)
{
    // Clamping comes first so that the filter, ring and label all receive the same limited gain.
    currentExp_ = GaugeTexts::clampedGain(gain);
    camera_.exposureFilter()->setExposure(static_cast<float>(currentExp_));
    view_.progressAmp().setValue(GaugeTexts::gainGaugeValue(currentExp_));
    view_.lblAmpProgress().setText(QString::fromStdString(GaugeTexts::gainLabel(currentExp_)));
}

void NightVisionControls::zoomTo(double zoom)
{
    currentZoom_ = GaugeTexts::clampedZoom(zoom);
    const auto factor = static_cast<float>(currentZoom_);
    // One factor for both axes keeps the picture's proportions, and zoom 1 leaves it unscaled.
    camera_.transformFilter()->setAffineTransform(AffineTransform::scale(factor, factor));
    view_.lblZoomProgress().setText(QString::fromStdString(GaugeTexts::zoomLabel(currentZoom_)));
    view_.progressZoom().setValue(GaugeTexts::zoomGaugeValue(currentZoom_));
}

void NightVisionControls::resetControls()
{
    zoomTo(1);
    exposureTo(0);
}

void NightVisionControls::switchFlash()
{
    camera_.switchFlash();
    // The state is read back from the camera instead of being toggled, so the button stays unlit
    // if the torch did not come on.
    view_.btnFlash().setSelected(camera_.isFlashOn());
}

// Besides zoom and gain this returns to mode 0, which refreshCamera leaves alone. The panel stays
// open if it was.
void NightVisionControls::rotateCamera()
{
    camera_.rotateCamera();
    resetControls();
    btnNormTap();
}

void NightVisionControls::refreshCamera()
{
    camera_.refreshCamera();
    resetControls();
}

void NightVisionControls::captureModeButtonSlide(PointButton& button)
{
    if (isCapturing())
        return;
    // This must precede the mode change below, since it derives the new state from the old flag:
    // in photo mode the flag is false, so the switch becomes selected and video follows.
    button.setSelected(!videoCaptureMode_);
    if (videoCaptureMode_) {
        captureModePhoto();
        view_.setTimeShown(false);
    } else {
        captureModeVideo();
        view_.setTimeShown(true);
    }
}

// Sets the indicators, flag and artwork only; the switch and the time panel are kept in step by
// captureModeButtonSlide, so a direct call leaves those two as they were.
void NightVisionControls::captureModePhoto()
{
    view_.icCamera().setHighlighted(true);
    view_.icVideo().setHighlighted(false);
    videoCaptureMode_ = false;
    view_.setCaptureImages("btnPhoto", "btnPhotoPush");
}

void NightVisionControls::captureModeVideo()
{
    view_.icCamera().setHighlighted(false);
    view_.icVideo().setHighlighted(true);
    videoCaptureMode_ = true;
    view_.setCaptureImages("btnVideo", "btnVideoPush");
}

// Asks the camera each time, so there is no second recording flag to keep in step.
bool NightVisionControls::isCapturing() const { return camera_.isRecording(); }
