/*
 * Builds the main screen's widget tree for one screen size and returns its views as a struct of
 * pointers. build() derives a single scale from the screen width, makes the root and the main
 * view, then runs the build functions in turn, each filling its part of the struct through the
 * same Builder. Two kinds of frame live side by side: container() sets design frames, while add(),
 * button() and, by default, label() multiply by the scale. Order matters: later siblings stack
 * above earlier ones, a parent must exist before its children, and buildStatusViews() reads the
 * card border's frame, so the card comes first.
 */
#include "ui/main/MainScreenLayout.h"

#include "platform/Screen.h"
#include "ui/main/Images.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

const QString kRegular = "ArialMT";
const QString kBold = "Arial-BoldMT";

// The turned copies of the compass, 11 MB in all. At 750x1334 the card's
// holds eight of its turns, and a walker's sway of a dozen degrees visits
// about seven at the frames' step; the rose's and the pointer's hold all
// that sway visits. A smaller card budget, or a finer step, draws turns
// afresh as the hand sways: more processor for the same picture.
constexpr std::size_t kCardTurnsBytes = 9 << 20;
constexpr std::size_t kRoseTurnsBytes = 1 << 20;
constexpr std::size_t kPointerTurnsBytes = 1 << 20;

// The least a finger can tap on: 44 points a side.
constexpr double kFingertip = 44;
constexpr double kCompassOptionsHeight = 40;

// Places views of one screen: design frames as they are, or times the scale.
class Builder {
public:
    // The scale must be finite and above zero, since buildStatusViews() and buildWeatherTab()
    // divide by it; build() sees to that. The services are kept by reference only.
    Builder(double scale, const platform::Services& services) : s_(scale), services_(services) {}

    double s() const { return s_; }
    // For the views that need the platform: the maps and the spinning buttons.
    const platform::Services& services() const { return services_; }

    // Sets the frame unscaled, for views that are scaled at load. A view placed through add()
    // already carries the scale and must not be scaled a second time.
    PointView* container(PointView* parent, PointRect design) const
    {
        auto* view = new PointView(parent);
        view->setFrame(design);
        return view;
    }

    // `made` are the arguments of the view's constructor before its parent.
    template <typename View, typename... Made>
    View* add(PointView* parent, PointRect design, Made&&... made) const
    {
        // The parent goes last in the constructor call and takes ownership, so the returned
        // pointer is only a handle.
        auto* view = new View(std::forward<Made>(made)..., parent);
        view->setFrame(scaled(design));
        return view;
    }

    PointRect scaled(PointRect design) const
    {
        return {design.x * s_, design.y * s_, design.width * s_, design.height * s_};
    }

    // `face` grown about its centre to `side` each way where it is smaller.
    static PointRect fingerWide(PointRect face, double side = kFingertip)
    {
        // Each side grows by itself and the centre stays put. With side 44, a face {8, 8, 34, 34}
        // becomes {3, 3, 44, 44}, and one of 96x30 keeps its width and gains 7 above and below.
        const double width = std::max(face.width, side);
        const double height = std::max(face.height, side);
        return {face.x - (width - face.width) / 2, face.y - (height - face.height) / 2, width, height};
    }

    // Only the frame is scaled here; `size` goes to the label as a design size, because fonts are
    // scaled at load. `unscaledFrame` is for labels whose frames are scaled then too.
    PointLabel* label(PointView* parent, PointRect design, const QString& font, double size, const QString& text = {},
                      Qt::Alignment alignment = Qt::AlignLeft, bool unscaledFrame = false) const
    {
        auto* view = new PointLabel(parent);
        view->setFrame(unscaledFrame ? design : scaled(design));
        view->setViewFont({font.toStdString(), size});
        view->setTextColor(Qt::white);
        view->setTextAlignment(alignment);
        view->setText(text);
        return view;
    }

    // A button whose face has the design frame; its frame reaches round it
    // to a fingertip's width where the face is smaller.
    template <typename Button = PointButton, typename... Made>
    Button* button(PointView* parent, PointRect design, const QString& image, Made&&... made) const
    {
        auto* view = new Button(std::forward<Made>(made)..., parent);
        // Widened after scaling, so the 44 points hold on the screen itself at whatever scale. The
        // picture below is still made at the face's size: at scale 1 a 34-point face gets a
        // 44-point frame and a 34-point picture. An empty name leaves the normal state without a
        // picture.
        view->setFrame(fingerWide(scaled(design)));
        if (!image.isEmpty())
            view->setImage(picture(image, {design.width * s_, design.height * s_}), PointButton::State::Normal);
        return view;
    }

    static QPixmap picture(const QString& name, QSizeF points)
    {
        return Images::named(name, points, PointView::devicePixelsPerPoint());
    }

private:
    double s_;
    const platform::Services& services_;
};

// A tab button's face: its icon above its caption.
QPixmap tabFace(const QString& icon, const QString& caption, QSizeF points, double scale)
{
    const double ppp = PointView::devicePixelsPerPoint();
    // Rounded up to whole pixels so that the face is not cut short: 106.67 by 49 points at 2
    // pixels a point give 214 by 98.
    QPixmap face(
        QSize(static_cast<int>(std::ceil(points.width() * ppp)), static_cast<int>(std::ceil(points.height() * ppp))));
    // A new pixmap's pixels are undefined until filled.
    face.fill(Qt::transparent);
    // Set before the painter starts, so that all drawing below is in points and not in pixels.
    face.setDevicePixelRatio(ppp);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = 24 * scale;
    // The empty source rectangle means the whole icon. In design units the icon takes 5 to 29 and
    // the caption 31 to 45 of the bar's 49.
    painter.drawPixmap(QRectF((points.width() - side) / 2, 5 * scale, side, side),
                       Images::named(icon, {side, side}, ppp), QRectF());
    QFont font("Liberation Sans");
    // QFont refuses a pixel size of zero or less, hence the floor of 1. One of these pixels is a
    // point here, because of the pixmap's device pixel ratio.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(9 * scale))));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 31 * scale, points.width(), 14 * scale), Qt::AlignHCenter | Qt::AlignTop, caption);
    return face;
}

// The bar itself is a container at the foot of the main view, while its three buttons inside are
// placed already scaled.
void buildTabs(const Builder& b, MainScreenViews& v, double mainHeight)
{
    v.viewTabs = b.container(v.viewMain, {0, mainHeight - MainScreenLayout::kTabBar, 320, MainScreenLayout::kTabBar});
    // The 320.0 keeps the division from truncating: a cell is 106.67 wide, and three of them fill
    // the bar.
    const double cell = 320.0 / 3;
    const auto tab = [&](int tag, const QString& icon, const QString& caption) {
        auto* button = b.add<PointButton>(v.viewTabs, {tag * cell, 0, cell, MainScreenLayout::kTabBar});
        button->setTag(tag);
        button->setImage(tabFace(icon, caption, {cell * b.s(), MainScreenLayout::kTabBar * b.s()}, b.s()),
                         PointButton::State::Normal);
        return button;
    };
    v.btnCompass = tab(0, "tabCompass", "COMPASS");
    v.btnMap = tab(1, "tabMap", "MAP");
    v.btnWeather = tab(2, "tabWeather", "WEATHER");
}

// Makes a small bold label and enters it in labelColors, the list of those that take the scheme's
// caption colour. A label made with b.label() alone stays out of that list and keeps its own
// colour.
PointLabel* caption(const Builder& b, MainScreenViews& v, PointView* parent, PointRect design, const QString& text,
                    Qt::Alignment alignment = Qt::AlignLeft)
{
    PointLabel* label = b.label(parent, design, kBold, 9, text, alignment);
    v.labelColors.push_back(label);
    return label;
}

// `y` and `areaHeight` are design units within the compass tab. The views from the card to the
// markers share one centre, and the order in which they are added is their stacking order.
void buildCompassCard(const Builder& b, MainScreenViews& v, double y, double areaHeight)
{
    v.compassView = b.container(v.viewCompass, {0, y, 320, areaHeight});
    PointView* area = v.compassView;

    // Clocks and date along the top.
    caption(b, v, area, {10, 4, 90, 11}, "LOCAL TIME");
    v.lblLocalTime = b.label(area, {10, 15, 100, 20}, kBold, 16);
    caption(b, v, area, {110, 4, 100, 11}, "DATE", Qt::AlignHCenter);
    v.lblDate = b.label(area, {110, 15, 100, 20}, kBold, 14, {}, Qt::AlignHCenter);
    caption(b, v, area, {220, 4, 90, 11}, "GMT TIME", Qt::AlignRight);
    v.lblGMTTime = b.label(area, {210, 15, 100, 20}, kBold, 16, {}, Qt::AlignRight);

    const double top = 44;
    // Leaves 44 above for the clocks and 6 below. An area of 300 would allow 250 and is held to
    // 220; one of 259 gives 209. Below 170 the card stays at 120 and reaches past the area's foot.
    const double card = std::clamp(areaHeight - top - 6, 120.0, 220.0);
    const double cardX = (320 - card) / 2;
    const PointRect cardFrame{cardX, top, card, card};
    // Goes in before the card so that it lies beneath it, showing as a rim 4 units wide.
    // buildStatusViews() takes the card's centre from this view's frame.
    v.viewCompassBorder = b.add<PointView>(area, {cardX - 4, top - 4, card + 8, card + 8});
    v.imgBigCompass = b.add<RotatingImageView>(area, cardFrame, kCardTurnsBytes);
    // The card turns on every heading, over views that stay as they are.
    v.imgBigCompass->keepBackdrop();
    // For a card of 220 the rose is 79.2 wide and starts at x 120.4, which centres it on 160.
    const double rose = card * 0.36;
    v.compass =
        b.add<RotatingImageView>(area, {160 - rose / 2, top + card / 2 - rose / 2, rose, rose}, kRoseTurnsBytes);
    v.arcView = b.add<ArcView>(area, cardFrame);
    v.arcView->hide();
    v.viewGoToCone = b.add<BearingConeView>(area, cardFrame);
    v.viewGoToMark = b.add<HeadingMarkerView>(area, cardFrame, kPointerTurnsBytes);
    v.viewGoToMark->setPointerImage(Builder::picture("goToMarker", {14 * b.s(), 74 * b.s()}), {14 * b.s(), 74 * b.s()});
    // The mark covers the whole card area, so it lets taps through to what lies beneath.
    v.viewGoToMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    v.viewGoToMark->hide();

    v.viewNumberHeader = b.add<HeadingMarkerView>(area, cardFrame, kPointerTurnsBytes);
    v.viewNumberHeader->setPointerImage(Builder::picture("headingMarker", {14 * b.s(), 74 * b.s()}),
                                        {14 * b.s(), 74 * b.s()});
    // The label comes from the marker and is not made by label(), so its font, colour and
    // alignment are set here; its font size is also multiplied by the scale on the spot.
    v.lblStartHeading = v.viewNumberHeader->numberLabel();
    v.lblStartHeading->setViewFont({kBold.toStdString(), 15 * b.s()});
    v.lblStartHeading->setTextColor(Qt::white);
    v.lblStartHeading->setTextAlignment(Qt::AlignHCenter);
    // Measured from the marker's own corner: for a card of 220 the number runs from 88 to 132,
    // centred on 110.
    v.viewNumberHeader->setNumberFrame(b.scaled({card / 2 - 22, 22, 44, 20}));
    v.viewNumberHeader->hide();

    // Has no entry in the struct, since nothing needs to reach it later; its parent owns it. It
    // spans 154 to 166, centred over the card.
    auto* pointer = b.add<PointImageView>(area, {154, top - 12, 12, 9});
    pointer->setImage(Builder::picture("headingPointer", {12 * b.s(), 9 * b.s()}));

    // Field strength and the arc mark on the left, colours and the level on the right.
    caption(b, v, area, {6, top, 60, 11}, "FIELD");
    v.lblMagneticField = b.label(area, {6, top + 11, 70, 18}, kBold, 13);
    v.lblInterference = b.label(area, {6, top + 29, 60, 18}, kBold, 7, "MAGNETIC INTERFERENCE");
    v.lblInterference->setNumberOfLines(2);
    v.lblInterference->setTextColor(QColor(255, 196, 0));
    v.lblInterference->hide();
    v.lblGoToCaption = caption(b, v, area, {6, top + 50, 56, 11}, "GO TO");
    v.lblGoToCaption->hide();
    v.lblGoTo = b.label(area, {6, top + 61, 56, 32}, kBold, 11);
    v.lblGoTo->setNumberOfLines(2);
    v.lblGoTo->hide();
    // The face's foot lines up with the card's foot, so the button moves with the card's size.
    v.btnShowArc = b.button(area, {8, top + card - 34, 34, 34}, "btnArc");
    v.btnColorChange = b.button(area, {278, top, 34, 34}, "btnColor");
    v.viewAccelerometer = b.add<PointView>(area, {270, top + card - 42, 42, 42});
    auto* field = new PointImageView(v.viewAccelerometer);
    field->setFrame(b.scaled({0, 0, 42, 42}));
    field->setImage(Builder::picture("levelField", {42 * b.s(), 42 * b.s()}));
    // A child of the level's view, so its frame counts from that view's corner: (42 - 12) / 2 = 15
    // puts the bubble in the middle of the field.
    v.imgAccelerometer = new PointImageView(v.viewAccelerometer);
    v.imgAccelerometer->setFrame(b.scaled({15, 15, 12, 12}));
    v.imgAccelerometer->setImage(Builder::picture("levelBubble", {12 * b.s(), 12 * b.s()}));
}

// `y` is the strip's top in design units within the compass tab. Both switches have faces from 8
// to 32, centred in the 40 units of height, so their wider tap areas spread evenly up and down.
void buildCompassOptions(const Builder& b, MainScreenViews& v, double y)
{
    // High enough for the switches' tap areas.
    v.viewCompassOptions = b.container(v.viewCompass, {0, y, 320, kCompassOptionsHeight});
    PointView* options = v.viewCompassOptions;
    v.lblMagnetic = b.label(options, {4, 11, 64, 18}, kBold, 11, "MAGNETIC", Qt::AlignRight);
    v.btnMagnetic = b.button(options, {72, 8, 40, 24}, "switchOff");
    // button() sets the normal picture only; the selected one has to be added at the same face
    // size, or the switch would change size as it flips.
    v.btnMagnetic->setImage(Builder::picture("switchOn", {40 * b.s(), 24 * b.s()}), PointButton::State::Selected);
    v.lblThrue = b.label(options, {116, 11, 40, 18}, kBold, 11, "TRUE");
    v.lblMetric = b.label(options, {164, 11, 48, 18}, kBold, 11, "METRIC", Qt::AlignRight);
    v.btnImperial = b.button(options, {216, 8, 40, 24}, "switchOff");
    v.btnImperial->setImage(Builder::picture("switchOn", {40 * b.s(), 24 * b.s()}), PointButton::State::Selected);
    v.lblImperial = b.label(options, {260, 11, 60, 18}, kBold, 11, "IMPERIAL");
}

void buildCompassReadouts(const Builder& b, MainScreenViews& v, double tabHeight)
{
    // Must equal `readouts` in build(), which keeps this much free below the card and the options;
    // change both together.
    const double height = 112;
    v.secondPartOfCompassView = b.container(v.viewCompass, {0, tabHeight - height, 320, height});
    PointView* part = v.secondPartOfCompassView;

    caption(b, v, part, {10, 0, 100, 11}, "HEADING");
    v.lblHeading = b.label(part, {4, 10, 96, 36}, kBold, 32);
    v.lblCompassOriantation = b.label(part, {100, 16, 56, 28}, kBold, 20);
    v.lblHeadingSpread = b.label(part, {152, 20, 38, 22}, kRegular, 13);
    // The loop is passed on to the SpinningButton's constructor, ahead of the parent.
    v.btnRefreshPosition = b.button<SpinningButton>(part, {190, 10, 34, 34}, "btnRefresh", b.services().loop());
    // Made without a normal picture, because that one comes with the colour scheme; only the
    // selected picture is fixed here.
    v.btnFlash = b.button(part, {232, 8, 38, 38}, {});
    v.btnFlash->setImage(Builder::picture("btnFlashON", {38 * b.s(), 38 * b.s()}), PointButton::State::Selected);
    v.btnCamera = b.button(part, {276, 8, 38, 38}, "btnCamera");

    const double y = 56;
    caption(b, v, part, {10, y, 70, 11}, "SPEED");
    v.lblSpeed = b.label(part, {10, y + 11, 70, 24}, kBold, 20);
    v.lblSpeedValue = b.label(part, {10, y + 35, 70, 12}, kRegular, 9);
    caption(b, v, part, {82, y, 70, 11}, "ALTITUDE");
    v.lblAltitude = b.label(part, {82, y + 11, 70, 24}, kBold, 20);
    v.lblAltitudeValue = b.label(part, {82, y + 35, 70, 12}, kRegular, 9);
    caption(b, v, part, {154, y, 56, 11}, "COURSE");
    v.lblGPSCours = b.label(part, {150, y + 11, 60, 24}, kBold, 20);
    caption(b, v, part, {212, y, 104, 11}, "ACCURACY");
    v.lblAccuracy = b.label(part, {212, y + 11, 106, 24}, kRegular, 10);
}

// The recorded track's figures, over the map below the address panel; taps go through to the map.
void buildTrackFigures(const Builder& b, MainScreenViews& v)
{
    // Starts at 52, just below the address panel, which ends at 48.
    v.viewTrackFigures = b.add<PointView>(v.viewMap, {0, 52, 236, 32});
    v.viewTrackFigures->setBackgroundColor(QColor(0, 0, 0, 170));
    v.viewTrackFigures->setAttribute(Qt::WA_TransparentForMouseEvents);
    const char* captions[] = {"LENGTH", "TIME", "ASCENT", "DESCENT"};
    // Addresses of the struct's own pointers, so the loop fills them in directly. The order must
    // match the captions above.
    PointLabel** values[] = {&v.lblTrackLength, &v.lblTrackDuration, &v.lblTrackAscent, &v.lblTrackDescent};
    for (int index = 0; index < 4; ++index) {
        // Columns start at 8, 65, 122 and 179; the last ends at 235, within the panel's 236, so a
        // fifth would need a wider panel.
        const double x = 8 + index * 57;
        caption(b, v, v.viewTrackFigures, {x, 2, 56, 11}, captions[index]);
        *values[index] = b.label(v.viewTrackFigures, {x, 13, 56, 17}, kBold, 12);
    }
    v.viewTrackFigures->hide();
}

// Splits the tab into figures on top, the map in the middle and a bar of buttons below; the map
// takes whatever height the two fixed strips leave.
void buildMapTab(const Builder& b, MainScreenViews& v, double tabHeight)
{
    v.viewMapTab = b.container(v.viewMain, {0, 0, 320, tabHeight});
    const double top = 84;
    const double bottom = 44;
    v.viewTopMap = b.container(v.viewMapTab, {0, 0, 320, top});
    const char* notations[] = {"DMM", "DEG", "DMS"};
    PointLabel** latitudes[] = {&v.lblLat1, &v.lblLat2, &v.lblLat3};
    PointLabel** longitudes[] = {&v.lblLng1, &v.lblLng2, &v.lblLng3};
    for (int row = 0; row < 3; ++row) {
        // Rows start at 4, 23 and 42, so the third ends at 60, just above the scale and heading
        // row at 62.
        const double y = 4 + row * 19;
        caption(b, v, v.viewTopMap, {8, y + 3, 34, 12}, notations[row]);
        *latitudes[row] = b.label(v.viewTopMap, {42, y, 136, 18}, kBold, 13);
        *longitudes[row] = b.label(v.viewTopMap, {178, y, 136, 18}, kBold, 13);
    }
    caption(b, v, v.viewTopMap, {8, 66, 60, 12}, "SCALE");
    v.lblDistance = b.label(v.viewTopMap, {60, 62, 110, 18}, kBold, 13);
    caption(b, v, v.viewTopMap, {180, 66, 60, 12}, "HEADING");
    v.lblCompassCours = b.label(v.viewTopMap, {236, 62, 78, 18}, kBold, 13);

    const double mapHeight = tabHeight - top - bottom;
    v.viewMap = b.container(v.viewMapTab, {0, top, 320, mapHeight});
    const PointRect whole{0, 0, 320, mapHeight};
    // Both maps fill the same area and neither is hidden here; the second lies over the first, and
    // the grid over both.
    v.map = b.add<PlatformMapView>(v.viewMap, whole, b.services());
    v.googleMap = b.add<GoogleMapView>(v.viewMap, whole, b.services());
    v.imgGrid = b.add<PointImageView>(v.viewMap, whole);
    // The grid covers the map, so without this it would take the map's drags and taps.
    v.imgGrid->setAttribute(Qt::WA_TransparentForMouseEvents);
    v.imgGrid->hide();

    v.viewAddress = b.add<PointView>(v.viewMap, {0, 8, 268, 40});
    v.viewAddress->setBackgroundColor(QColor(0, 0, 0, 170));
    v.lblAddress = b.label(v.viewAddress, {10, 2, 214, 36}, kRegular, 11);
    v.lblAddress->setNumberOfLines(2);
    v.btnArrow = b.button(v.viewAddress, {230, 2, 36, 36}, "btnArrow");

    // The map's buttons stand in a column centred on the map, closer together where it is short,
    // their faces smaller where even that leaves too little; each takes taps up to its neighbours',
    // and a margin round the column leaves the ends theirs.
    constexpr int kMapButtons = 6;
    // Six faces of 36 at steps of 43 make 251 in all. A map 240 high leaves 224: the faces stay at
    // 36 and the step falls to 37.6. One 200 high leaves 184: faces and step both become 30.67, so
    // the buttons just touch.
    const double options = std::min(36 + (kMapButtons - 1) * 43.0, mapHeight - 16);
    const double face = std::min(36.0, options / kMapButtons);
    const double step = (options - face) / (kMapButtons - 1);
    const double margin = 4;
    v.viewOptionsMap =
        b.container(v.viewMapTab, {276, top + (mapHeight - options) / 2 - margin, 40, options + 2 * margin});
    const char* mapButtons[] = {"btnMapType", "btnZoomIn", "btnZoomOut", "btnCurrentLocation", "btnGrid", "btnTrack"};
    PointButton** mapButtonViews[] = {&v.btnMapType,         &v.btnZoomIn, &v.btnZoomOut,
                                      &v.btnCurrentLocation, &v.btnGrid,   &v.btnTrack};
    for (int index = 0; index < kMapButtons; ++index) {
        PointButton* button =
            b.button(v.viewOptionsMap, {20 - face / 2, margin + index * step, face, face}, mapButtons[index]);
        PointRect area = button->frame();
        // A frame higher than the step would overlap the next button's and take its taps. At scale
        // 1 and a step of 43, the 44-point frame loses half a point at the top and half at the
        // bottom; the width stays 44.
        const double most = std::max(face, step) * b.s();
        area.y += std::max(0.0, area.height - most) / 2;
        area.height = std::min(area.height, most);
        button->setFrame(area);
        *mapButtonViews[index] = button;
    }
    // Uses the computed face and not 36, so that both states match when the column is squeezed.
    v.btnTrack->setImage(Builder::picture("btnTrackRecording", {face * b.s(), face * b.s()}),
                         PointButton::State::Selected);
    // Called after the maps are added, so that the figures lie above them.
    buildTrackFigures(b, v);

    v.viewBottomMap = b.container(v.viewMapTab, {0, tabHeight - bottom, 320, bottom});
    v.btnIosMap = b.button(v.viewBottomMap, {8, 7, 96, 30}, {});
    v.btnGoogleMap = b.button(v.viewBottomMap, {108, 7, 116, 30}, {});
    v.btnIosMap->setCornerRadius(4 * b.s());
    v.btnGoogleMap->setCornerRadius(4 * b.s());
    v.btnShare = b.button(v.viewBottomMap, {236, 5, 34, 34}, "btnShare");
    v.btnSmsLocation = b.button(v.viewBottomMap, {280, 5, 34, 34}, "btnSms");
}

// The strip above the tabs, clear of every tab's views, names the readings'
// sources; the calibration prompt floats over the middle of the compass card.
// Only the network switch reaches below the strip, a fingertip down from its
// face: the strip takes taps in its bar and the switch's area alone.
void buildStatusViews(const Builder& b, MainScreenViews& v, double cardAreaY)
{
    const PointRect face{234, 2, 27, 16};
    // The lower edge of the switch's tap area in design units: at scale 1 it is 2 + 44 = 46, well
    // below the bar's 20, so the strip has to be that high to hold it.
    const double reach = face.y + kFingertip / b.s();
    v.viewSourceStatus = b.add<PointView>(v.root, {0, 0, 320, std::max(MainScreenLayout::kStatusBar, reach)});
    v.lblSourceStatus = b.label(v.viewSourceStatus, {8, 1, 192, 19}, kBold, 8);
    v.lblSourceStatus->setNumberOfLines(2);
    v.lblNetwork = b.label(v.viewSourceStatus, {200, 3, 30, 14}, kBold, 9, "NET", Qt::AlignRight);
    v.btnNetwork = b.button(v.viewSourceStatus, face, "switchOff");
    PointRect area = v.btnNetwork->frame();
    // button() grew the frame about the face's centre, which at scale 1 puts its top at -12.
    // Moving it to the face's top makes the area run from 2 to 46, inside the strip.
    area.y = face.y * b.s();
    v.btnNetwork->setFrame(area);
    // The face is now at the top of its frame and no longer in the middle, so the picture has to
    // go there as well.
    v.btnNetwork->setImagePlace(PointButton::ImagePlace::Top);
    v.btnNetwork->setImage(Builder::picture("switchOn", {27 * b.s(), 16 * b.s()}), PointButton::State::Selected);
    const QRect bar = PointView::pixelRect(b.scaled({0, 0, 320, MainScreenLayout::kStatusBar}));
    // Taken once the switch's frame is final, since the mask does not follow later changes. Both
    // rectangles are in the strip's own pixels. The mask cuts off painting as well as taps, so
    // what is shown in the strip must lie within them.
    v.viewSourceStatus->setMask(QRegion(bar) + QRegion(v.btnNetwork->geometry()));
    v.lblDemo = b.label(v.viewSourceStatus, {270, 3, 42, 14}, kBold, 9, "DEMO", Qt::AlignHCenter);
    v.lblDemo->setTextColor(Qt::black);
    v.lblDemo->setBackgroundColor(QColor(255, 196, 0));
    v.lblDemo->setCornerRadius(3 * b.s());
    v.viewSourceStatus->hide();

    const PointRect card = v.viewCompassBorder->frame();
    const double height = 92;
    // The border's frame is already scaled and counts from the card area, so it is divided back to
    // design units before the area's own offset is added. With the area at 15.67 and a card of
    // 220, the centre is 15.67 + 154 = 169.67 and the prompt starts at 123.67.
    const double cardCentre = cardAreaY + (card.y + card.height / 2) / b.s();
    v.viewCalibration = b.add<CalibrationOverlay>(v.viewMain, {30, cardCentre - height / 2, 260, height}, b.s());
    v.viewCalibration->hide();
}

// The weather tab's labels are its direct subviews in design frames: the
// screen scales them at load.
void buildWeatherTab(const Builder& b, MainScreenViews& v, double tabHeight)
{
    v.viewWeather = b.container(v.viewMain, {0, 0, 320, tabHeight});
    PointView* tab = v.viewWeather;
    // Passes true for unscaledFrame, which keeps the frames in design units as the load step
    // expects.
    const auto line = [&](PointRect frame, const QString& font, double size, Qt::Alignment alignment = Qt::AlignLeft) {
        return b.label(tab, frame, font, size, {}, alignment, true);
    };
    v.weatherViewCityLabel = line({12, 8, 250, 28}, kBold, 22);
    v.btnRefreshWeather = new SpinningButton(b.services().loop(), tab);
    // A direct subview: its design frame, which the screen scales at load.
    v.btnRefreshWeather->setFrame(Builder::fingerWide({274, 6, 36, 36}, kFingertip / b.s()));
    // The picture is made at its final size straight away, unlike the frame.
    v.btnRefreshWeather->setImage(Builder::picture("btnRefresh", {36 * b.s(), 36 * b.s()}), PointButton::State::Normal);
    v.weatherViewDateLabel = line({12, 38, 296, 16}, kRegular, 12);
    v.weatherViewUpdatedDateLabel = line({12, 55, 296, 14}, kRegular, 10);
    v.weatherViewTempLabel = line({8, 72, 150, 66}, kBold, 58, Qt::AlignRight);
    v.weatherViewTempTypeLabel = line({162, 80, 40, 22}, kBold, 20);
    v.weatherViewLowLabel = line({162, 108, 70, 20}, kBold, 15);
    v.weatherViewHighLabel = line({234, 108, 70, 20}, kBold, 15);
    v.weatherViewDescriptionLabel = line({12, 140, 296, 22}, kBold, 16);
    // The order here is the order of the rows down the screen.
    PointLabel** rows[] = {&v.weatherViewChillLabel,      &v.weatherViewDirectionLabel, &v.weatherViewSpeedLabel,
                           &v.weatherViewHumidityLabel,   &v.weatherViewPressureLabel,  &v.weatherViewRisingLabel,
                           &v.weatherViewVisibilityLabel, &v.weatherViewSunriseLabel,   &v.weatherViewSunsetLabel};
    // A tab 411 high would allow 27 a row and is held to 22; the nine rows then end at 364 and the
    // source line runs from 368 to 382. Below 312 the rows stay at 16.
    const double rowHeight = std::clamp((tabHeight - 168) / 9, 16.0, 22.0);
    for (int index = 0; index < 9; ++index)
        *rows[index] = line({12, 166 + index * rowHeight, 296, rowHeight}, kRegular, 13);
    v.weatherViewSourceLabel = line({12, 170 + 9 * rowHeight, 296, 14}, kRegular, 10);
    // line() makes a plain label, so this one is entered in the caption colours by hand.
    v.labelColors.push_back(v.weatherViewSourceLabel);
}

}  // namespace

MainScreenViews MainScreenLayout::build(const platform::Services& services)
{
    const QSizeF screen(services.screen.widthPoints, services.screen.heightPoints);
    const double scale = std::fabs(screen.width()) / kDesignWidth;
    // A zero, infinite or undefined scale falls back to 1, which keeps the divisions by it valid.
    // A screen 375 wide gives 1.171875.
    const double s = scale > 0 && std::isfinite(scale) ? scale : 1;
    const Builder b(s, services);
    MainScreenViews v;

    // Has no parent, so whoever receives the struct has to see to its deletion; the other views go
    // with it.
    v.root = new PointView;
    v.root->setFrame({0, 0, screen.width(), screen.height()});
    v.root->setBackgroundColor(Qt::black);
    // The first child of the root, so it lies behind the rest.
    v.bgMain = new PointImageView(v.root);
    v.bgMain->setFrame({0, 0, screen.width(), screen.height()});
    v.viewBottomBgForX = new PointView(v.root);
    v.viewBottomBgForX->setFrame({0, screen.height() - 40, screen.width(), 40});

    // The notched screen's main view gets its own top and height (see resizeViews).
    // Scaling rounds the main view's top and height up apiece: leave room for both.
    const double mainHeight = screen.height() == platform::kNotchedScreenHeight
                                  ? platform::kNotchedMainViewHeight / s
                                  : (screen.height() - std::ceil(kStatusBar * s)) / s - 1e-9;
    // On a 375x667 screen the top of 23.44 rounds up to 24 and the height is 643 / 1.171875 =
    // 548.69, less the tiny 1e-9. Scaled back that is just under 643, which rounds up to 643 and
    // ends exactly at 667; without the 1e-9 a floating-point error could make it 644.
    v.viewMain = b.container(v.root, {0, kStatusBar, 320, mainHeight});
    const double tabHeight = mainHeight - kTabBar;

    buildTabs(b, v, mainHeight);
    v.viewCompass = b.container(v.viewMain, {0, 0, 320, tabHeight});
    const double readouts = 112;
    const double options = kCompassOptionsHeight;
    // A tab of 499.69 leaves 347.69: the area takes 300 and each of the three gaps 15.9. A tab of
    // 411 leaves 259, all of it for the area, and the gaps are 0.
    const double cardArea = std::min(tabHeight - readouts - options, 300.0);
    // Tall screens share what is left above the read-outs out evenly.
    const double gap = (tabHeight - readouts - options - cardArea) / 3;
    buildCompassCard(b, v, gap, cardArea);
    buildCompassOptions(b, v, gap + cardArea + gap);
    buildCompassReadouts(b, v, tabHeight);
    buildMapTab(b, v, tabHeight);
    buildWeatherTab(b, v, tabHeight);
    // Comes after the main view and the tabs, so that the strip lies above the first and the
    // prompt above the second.
    buildStatusViews(b, v, gap);
    // The bar was built before the tabs and the calibration prompt, so it has to be lifted back
    // above them.
    v.viewTabs->raise();
    return v;
}
