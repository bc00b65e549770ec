/*
 * Turns a look, a zoom and a tile size into ready pens and brushes. The constructor picks the
 * look's palette and walks through the kinds once, sending areas to setArea and lines to setLine,
 * which fill the tables that the header's accessors read. A colour left invalid in the palette, or
 * a zoom below a kind's first one, keeps that kind hidden. Line widths come from per-kind stops,
 * interpolated in lineWidth and multiplied by scale_, so dashes, casings and reach_ grow with the
 * tile.
 */
#include "platform/tiles/vector/VectorStyle.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace platform {

namespace {

// A table of stops needs rising zooms and widths above zero, because lineWidth divides by the zoom
// step and by the earlier width.
struct Stop {
    int zoom;
    double width;
};

// Widths grow by a constant factor per zoom between stops; the first stop is
// the zoom the line shows from.
std::span<const Stop> stopsOf(Drawn drawn)
{
    // The tables are static so that the returned span stays valid after the call.
    static constexpr Stop kStream[]{{12, 0.5}, {14, 0.9}, {17, 2}, {20, 4}};
    static constexpr Stop kRiver[]{{8, 0.5}, {12, 1.2}, {14, 2.5}, {17, 6}, {20, 16}};
    static constexpr Stop kContour[]{{12, 0.5}, {20, 0.8}};
    static constexpr Stop kIndexContour[]{{11, 0.7}, {20, 1.3}};
    static constexpr Stop kPath[]{{13, 0.6}, {15, 1}, {18, 1.6}, {20, 2.5}};
    static constexpr Stop kTrack[]{{12, 0.6}, {15, 1.2}, {18, 2}, {20, 3}};
    static constexpr Stop kSteps[]{{14, 1.2}, {17, 2.5}, {20, 4}};
    static constexpr Stop kRail[]{{10, 0.6}, {13, 1.2}, {16, 2.5}, {20, 5}};
    static constexpr Stop kService[]{{13, 0.5}, {15, 1.5}, {17, 4}, {20, 12}};
    static constexpr Stop kMinor[]{{12, 0.5}, {14, 1.8}, {17, 7}, {20, 20}};
    static constexpr Stop kTertiary[]{{10, 0.5}, {12, 1}, {14, 3}, {17, 9}, {20, 24}};
    static constexpr Stop kSecondary[]{{9, 0.5}, {11, 1}, {14, 3.5}, {17, 10}, {20, 26}};
    static constexpr Stop kPrimary[]{{7, 0.5}, {10, 1}, {14, 4}, {17, 11}, {20, 28}};
    static constexpr Stop kTrunk[]{{5, 0.5}, {9, 1}, {14, 4.5}, {17, 12}, {20, 30}};
    static constexpr Stop kMotorway[]{{5, 0.6}, {9, 1.2}, {14, 5}, {17, 13}, {20, 32}};
    static constexpr Stop kRegionBorder[]{{4, 0.6}, {10, 1}, {20, 2}};
    static constexpr Stop kCountryBorder[]{{0, 0.8}, {10, 1.6}, {20, 3}};
    switch (drawn) {
    case Drawn::Stream:
        return kStream;
    case Drawn::River:
        return kRiver;
    case Drawn::Contour:
        return kContour;
    case Drawn::IndexContour:
        return kIndexContour;
    case Drawn::Path:
        return kPath;
    case Drawn::Track:
        return kTrack;
    case Drawn::Steps:
        return kSteps;
    case Drawn::Rail:
        return kRail;
    case Drawn::Service:
        return kService;
    case Drawn::Minor:
        return kMinor;
    case Drawn::Tertiary:
        return kTertiary;
    case Drawn::Secondary:
        return kSecondary;
    case Drawn::Primary:
        return kPrimary;
    case Drawn::Trunk:
        return kTrunk;
    case Drawn::Motorway:
        return kMotorway;
    case Drawn::RegionBorder:
        return kRegionBorder;
    case Drawn::CountryBorder:
        return kCountryBorder;
    // Area kinds have no stops; the empty span makes lineWidth return zero for them.
    default:
        return {};
    }
}

// Goes by position in the Drawn enum: a kind inserted between Service and Motorway becomes a road,
// with a road's casing and tunnel.
bool isRoad(Drawn drawn) { return drawn >= Drawn::Service && drawn <= Drawn::Motorway; }

// Per kind: an area's fill or a line's colour, and an area's edge or a
// road's casing; invalid where there is none.
struct Palette {
    std::array<QColor, kDrawnCount> colour;
    std::array<QColor, kDrawnCount> edge;
    std::array<VectorStyle::Text, 4> text;  // by MapLabel::Kind
};

Palette standardPalette()
{
    Palette p;
    const auto set = [&p](Drawn drawn, QColor colour, QColor edge = {}) {
        p.colour[static_cast<int>(drawn)] = colour;
        p.edge[static_cast<int>(drawn)] = edge;
    };
    set(Drawn::Earth, QColor(242, 239, 233));
    set(Drawn::Residential, QColor(224, 214, 204));
    set(Drawn::Commercial, QColor(242, 218, 217));
    set(Drawn::Industrial, QColor(235, 219, 232));
    set(Drawn::Farmland, QColor(238, 240, 213));
    set(Drawn::Grass, QColor(205, 235, 176));
    set(Drawn::Park, QColor(200, 250, 204));
    set(Drawn::Cemetery, QColor(170, 203, 175));
    set(Drawn::Pitch, QColor(170, 224, 203));
    set(Drawn::Wood, QColor(173, 209, 158));
    set(Drawn::Wetland, QColor(196, 222, 206));
    set(Drawn::Sand, QColor(245, 233, 198));
    set(Drawn::Rock, QColor(238, 229, 220));
    set(Drawn::Glacier, QColor(221, 236, 236));
    set(Drawn::Water, QColor(170, 211, 223));
    set(Drawn::Reserve, {}, QColor(100, 160, 90, 130));
    set(Drawn::Building, QColor(208, 198, 190), QColor(178, 166, 156));
    set(Drawn::Stream, QColor(170, 211, 223));
    set(Drawn::River, QColor(170, 211, 223));
    set(Drawn::Contour, QColor(186, 150, 110, 110));
    set(Drawn::IndexContour, QColor(176, 134, 90, 170));
    set(Drawn::Path, QColor(250, 128, 114));
    set(Drawn::Track, QColor(153, 102, 51));
    set(Drawn::Steps, QColor(250, 128, 114));
    set(Drawn::Rail, QColor(140, 140, 140));
    set(Drawn::Service, QColor(255, 255, 255), QColor(170, 160, 150));
    set(Drawn::Minor, QColor(255, 255, 255), QColor(170, 160, 150));
    set(Drawn::Tertiary, QColor(255, 255, 255), QColor(160, 150, 140));
    set(Drawn::Secondary, QColor(247, 250, 191), QColor(160, 160, 110));
    set(Drawn::Primary, QColor(252, 214, 164), QColor(200, 150, 90));
    set(Drawn::Trunk, QColor(249, 178, 156), QColor(200, 110, 90));
    set(Drawn::Motorway, QColor(233, 144, 160), QColor(200, 80, 110));
    set(Drawn::RegionBorder, QColor(170, 140, 180));
    set(Drawn::CountryBorder, QColor(170, 140, 180));
    const QRgb halo = qRgba(255, 255, 255, 210);
    p.text = {
        {{qRgb(50, 50, 55), halo}, {qRgb(100, 70, 40), halo}, {qRgb(40, 90, 150), halo}, {qRgb(60, 60, 60), halo}}};
    return p;
}

// Hillier: the ground's relief shows through the towns, woods are deeper
// and the contours stand out.
Palette terrainPalette()
{
    // Starts from the standard colours, and the set below writes only colour, so edges such as
    // road casings, and kinds not listed here such as the roads themselves, stay as in the
    // standard look.
    Palette p = standardPalette();
    const auto set = [&p](Drawn drawn, QColor colour) { p.colour[static_cast<int>(drawn)] = colour; };
    set(Drawn::Earth, QColor(206, 222, 180));
    set(Drawn::Residential, QColor(120, 100, 90, 60));
    set(Drawn::Farmland, QColor(226, 232, 190));
    set(Drawn::Grass, QColor(192, 220, 156));
    set(Drawn::Park, QColor(180, 226, 170));
    set(Drawn::Wood, QColor(146, 188, 124));
    set(Drawn::Rock, QColor(222, 210, 196));
    set(Drawn::Glacier, QColor(236, 244, 248));
    set(Drawn::Water, QColor(163, 204, 222));
    set(Drawn::Stream, QColor(163, 204, 222));
    set(Drawn::River, QColor(163, 204, 222));
    set(Drawn::Contour, QColor(150, 100, 50, 170));
    set(Drawn::IndexContour, QColor(130, 80, 30, 230));
    set(Drawn::RegionBorder, QColor(150, 130, 150));
    set(Drawn::CountryBorder, QColor(150, 130, 150));
    const QRgb halo = qRgba(255, 255, 255, 200);
    p.text = {
        {{qRgb(70, 60, 50), halo}, {qRgb(90, 60, 30), halo}, {qRgb(40, 90, 150), halo}, {qRgb(60, 60, 60), halo}}};
    return p;
}

// Over imagery: roads, paths, railways and borders only, light on a dark
// edge, and light names.
Palette hybridPalette()
{
    // Kinds not set below keep an invalid colour, which setArea and setLine take as hidden; this
    // is how land, water, buildings and contours drop out of this look.
    Palette p;
    const auto set = [&p](Drawn drawn, QColor colour, QColor edge = {}) {
        p.colour[static_cast<int>(drawn)] = colour;
        p.edge[static_cast<int>(drawn)] = edge;
    };
    const QColor edge(0, 0, 0, 90);
    set(Drawn::Path, QColor(255, 255, 255, 200));
    set(Drawn::Steps, QColor(255, 255, 255, 200));
    set(Drawn::Track, QColor(230, 200, 150, 200));
    set(Drawn::Rail, QColor(220, 220, 220, 200));
    for (Drawn road : {Drawn::Service, Drawn::Minor, Drawn::Tertiary, Drawn::Secondary})
        set(road, QColor(255, 255, 255, road == Drawn::Service ? 140 : 190), edge);
    for (Drawn road : {Drawn::Primary, Drawn::Trunk, Drawn::Motorway})
        set(road, QColor(255, 210, 90, 230), edge);
    set(Drawn::RegionBorder, QColor(236, 214, 120));
    set(Drawn::CountryBorder, QColor(236, 214, 120));
    const QRgb halo = qRgba(0, 0, 0, 170);
    p.text = {{{qRgb(255, 255, 255), halo},
               {qRgb(255, 240, 200), halo},
               {qRgb(200, 230, 255), halo},
               {qRgb(255, 255, 255), halo}}};
    return p;
}

// The palettes are built on the first call and then shared. Initialisation of local statics is
// thread-safe and the palettes are const, so styles may be made on several threads at once.
const Palette& paletteOf(MapLook look)
{
    static const Palette standard = standardPalette();
    static const Palette terrain = terrainPalette();
    static const Palette hybrid = hybridPalette();
    static const Palette none{};
    switch (look) {
    case MapLook::Standard:
        return standard;
    case MapLook::Terrain:
        return terrain;
    case MapLook::Hybrid:
        return hybrid;
    case MapLook::Satellite:
        break;
    }
    return none;
}

// Moves from a (t = 0) to b (t = 1) but keeps a's alpha, so a translucent colour stays as
// translucent when lightened or darkened.
QColor mixed(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF());
}

QColor faded(QColor colour, double alpha)
{
    colour.setAlphaF(colour.alphaF() * alpha);
    return colour;
}

// A dash pattern of lengths in pixels, for a pen of that width.
void dash(QPen& pen, double on, double off)
{
    // Round or square caps would reach past the end of each dash and eat into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    // Qt counts dash lengths in pen widths, hence the division. The pen must already have its
    // final width, above zero; widening it later would stretch the dashes too.
    pen.setDashPattern({on / pen.widthF(), off / pen.widthF()});
}

}  // namespace

double VectorStyle::lineWidth(Drawn drawn, int zoom)
{
    const auto stops = stopsOf(drawn);
    if (stops.empty() || zoom < stops.front().zoom)
        return 0;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const Stop& a = stops[i - 1];
        const Stop& b = stops[i];
        // The exponent is how far the zoom lies between the two stops. Minor at zoom 13 is halfway
        // from 0.5 at 12 to 1.8 at 14: 0.5 * 3.6^0.5, about 0.95, where a straight line would give
        // 1.15. At a stop's own zoom the result is that stop's width.
        if (zoom <= b.zoom)
            return a.width * std::pow(b.width / a.width, double(zoom - a.zoom) / (b.zoom - a.zoom));
    }
    // Beyond the last stop the width no longer grows.
    return stops.back().width;
}

// The initialiser list sets look_, zoom_ and scale_ before the body runs, as setArea and setLine
// read all three.
VectorStyle::VectorStyle(MapLook look, int zoom, int pixels) : look_(look), zoom_(zoom), scale_(pixels / 256.0)
{
    const Palette& palette = paletteOf(look);
    for (int i = 0; i < kDrawnCount; ++i) {
        const auto drawn = static_cast<Drawn>(i);
        // Kinds up to Building in the enum are areas and the later ones lines, so a new kind has
        // to be placed on the right side of Building.
        if (drawn <= Drawn::Building)
            setArea(drawn, palette.colour[i], palette.edge[i]);
        else
            setLine(drawn, palette.colour[i], palette.edge[i]);
    }
}

VectorStyle::Text VectorStyle::text(MapLabel::Kind kind) const { return paletteOf(look_).text[static_cast<int>(kind)]; }

void VectorStyle::setArea(Drawn drawn, QColor fill, QColor edge)
{
    Area& area = areas_[static_cast<int>(drawn)];
    // Buildings show from zoom 14 and reserves from 8; other areas have no lower limit.
    const int firstZoom = drawn == Drawn::Building ? 14 : drawn == Drawn::Reserve ? 8 : 0;
    // Either colour is enough: Reserve has no fill in the palettes and shows by its edge alone.
    shows_[static_cast<int>(drawn)] = zoom_ >= firstZoom && (fill.isValid() || edge.isValid());
    area.fill = fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush);
    area.edge = edge.isValid() ? QPen(edge, (drawn == Drawn::Reserve ? 1.5 : 0.6) * scale_) : QPen(Qt::NoPen);
    // At zoom 14 buildings are filled but not outlined; the outline starts at 15.
    if (drawn == Drawn::Building && zoom_ < 15)
        area.edge = Qt::NoPen;
}

// Builds the three pens of a line for each level. The ground pens come first and the tunnel and
// bridge pens are varied copies of them, so a change to line before that point reaches all levels.
void VectorStyle::setLine(Drawn drawn, QColor colour, QColor casing)
{
    const double width = lineWidth(drawn, zoom_) * scale_;
    // Leaving here keeps shows_ false and the default pens, which in Qt are solid black and not
    // Qt::NoPen. Callers must therefore ask shows() before they use line().
    if (width <= 0 || !colour.isValid())
        return;
    shows_[static_cast<int>(drawn)] = true;
    const double s = scale_;
    QPen line(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPen overlay(Qt::NoPen);
    switch (drawn) {
    case Drawn::Path:
        // The first length in each max is a minimum in tile pixels, the second grows with the
        // line. On a 256-pixel tile a path at zoom 15 is 1 wide with dashes of 3 and gaps of 2; at
        // zoom 20 it is 2.5 wide with dashes of 5 and gaps of 3.75.
        dash(line, std::max(3 * s, 2 * width), std::max(2 * s, 1.5 * width));
        break;
    case Drawn::Track:
        dash(line, std::max(5 * s, 3 * width), std::max(3 * s, 1.5 * width));
        break;
    case Drawn::Steps:
        dash(line, std::max(1.5 * s, 0.6 * width), std::max(1.5 * s, 0.6 * width));
        break;
    case Drawn::Contour:
    case Drawn::IndexContour:
        if (look_ == MapLook::Terrain)
            line.setWidthF(width * 1.5);
        break;
    case Drawn::RegionBorder:
        dash(line, 4 * s, 3 * s);
        break;
    case Drawn::CountryBorder:
        line.setCapStyle(Qt::FlatCap);
        // A long dash, a gap, a short dash and a gap. With four lengths it cannot go through
        // dash(), so the division by the pen width is done here.
        line.setDashPattern({6 * s / width, 2 * s / width, 1 * s / width, 2 * s / width});
        break;
    case Drawn::Rail:
        // Ties: light dashes along the grey line, once it is wide enough.
        if (zoom_ >= 13 && look_ != MapLook::Hybrid) {
            // The overlay has half the line's width and dash() divides by that half. At zoom 16 on
            // a 256-pixel tile the rail is 2.5 wide, the tie pen 1.25, and ties of 7.5 pixels
            // become 6 pen widths.
            overlay = QPen(QColor(255, 255, 255), width * 0.5);
            dash(overlay, std::max(4 * s, 3 * width), std::max(4 * s, 3 * width));
        } else if (look_ == MapLook::Hybrid) {
            // Over imagery the railway is a dashed line without ties.
            dash(line, std::max(4 * s, 3 * width), std::max(2 * s, 1.5 * width));
        }
        break;
    default:
        break;
    }
    QPen casingPen(Qt::NoPen);
    // Road kinds up to Minor get a casing from zoom 13, the larger ones from 12; below that the
    // bare line is drawn.
    if (isRoad(drawn) && casing.isValid() && zoom_ >= (drawn <= Drawn::Minor ? 13 : 12)) {
        // Roads take no dashes in the switch above, so this copy is a solid pen.
        casingPen = line;
        casingPen.setColor(casing);
        // The casing shows on both sides, hence twice the margin. A motorway at zoom 14 on a
        // 512-pixel tile is 10 wide; the margin is max(1, 1.2), so the casing is 12.4 wide.
        casingPen.setWidthF(width + 2 * std::max(0.5 * s, 0.12 * width));
    }
    auto& levels = lines_[static_cast<int>(drawn)];
    levels[static_cast<int>(Level::Ground)] = {casingPen, line, overlay};

    // Tunnels: a paler road on a dashed casing; other lines faint.
    Line tunnel{casingPen, line, Qt::NoPen};
    if (isRoad(drawn)) {
        tunnel.line.setColor(mixed(colour, Qt::white, 0.5));
        // Setting a dash pattern also changes the pen's style, so without this check a road with
        // no casing would gain one in tunnels.
        if (tunnel.casing.style() != Qt::NoPen)
            dash(tunnel.casing, 3 * s, 2 * s);
    } else {
        // Only the alpha drops, to 35 percent of its value: 200 becomes 70. The dashes stay.
        tunnel.line.setColor(faded(colour, 0.35));
    }
    levels[static_cast<int>(Level::Tunnel)] = tunnel;

    // Bridges: a darker, wider edge that sets them off what runs below.
    Line bridge{line, line, overlay};
    // The copied line may be dashed, as for paths and steps, while the edge of a bridge has to run
    // unbroken.
    bridge.casing.setStyle(Qt::SolidLine);
    bridge.casing.setCapStyle(Qt::FlatCap);
    // Kinds without a casing colour, such as paths and railways, get a grey edge: 150 darkened by
    // 30 percent is 105. Bridges have this edge at any zoom their line shows, with no limit as for
    // casings.
    bridge.casing.setColor(mixed(casing.isValid() ? casing : QColor(150, 150, 150), Qt::black, 0.3));
    bridge.casing.setWidthF(width + 2 * std::max(0.8 * s, 0.18 * width));
    levels[static_cast<int>(Level::Bridge)] = bridge;

    // The bridge casing is the widest of a kind's pens, so half of it covers the others. For the
    // motorway above it is 10 + 2 * 1.8 = 13.6 wide and reaches 6.8 pixels.
    reach_ = std::max(reach_, bridge.casing.widthF() / 2);
}

}  // namespace platform
