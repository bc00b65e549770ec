/*
 * Draws meridians and parallels over the camera's viewport as thin lines with their degrees beside
 * them. The step comes from a table of round values for the zoom and the viewport's corners give
 * the range. Lines fall on whole multiples of the step, so they stay on the same degrees as the
 * map pans.
 */
#include "ui/main/MapGrid.h"

#include <QPainter>

#include <array>
#include <cmath>

double MapGrid::step(const MercatorCamera& camera, double minimumGap)
{
    static constexpr std::array kSteps{0.00001, 0.00002, 0.00005, 0.0001, 0.0002, 0.0005, 0.001,
                                       0.002,   0.005,   0.01,    0.02,   0.05,   0.1,    0.2,
                                       0.5,     1.0,     2.0,     5.0,    10.0,   30.0};
    const double pointsPerDegree = MercatorCamera::kTileSize * std::exp2(camera.zoom()) / 360.0;
    // The table rises, so the first step wide enough is the finest; past its end 30 degrees is
    // used, however close the lines.
    for (double candidate : kSteps) {
        if (candidate * pointsPerDegree >= minimumGap)
            return candidate;
    }
    return kSteps.back();
}

void MapGrid::draw(QPainter& painter, const MercatorCamera& camera, QColor colour)
{
    const QSizeF size = camera.viewportSize();
    if (size.isEmpty())
        return;
    const double gridStep = step(camera);
    const MapCoordinate northWest = camera.coordinateForPoint({0, 0});
    const MapCoordinate southEast = camera.coordinateForPoint({size.width(), size.height()});
    // As many decimals as tell neighbouring lines apart: a step of 0.05 gives ceil(1.3) = 2, one
    // of 2 gives none.
    const int decimals = gridStep >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(gridStep)));

    painter.save();
    painter.setPen(QPen(colour, 1));
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);

    // Across the antimeridian the east edge has the smaller longitude.
    double east = southEast.longitude;
    // From 170 to -170 the east edge becomes 190; with a step of 10 the lines are 170, 180 and
    // 190, the last labelled -170.
    if (east <= northWest.longitude)
        east += 360;
    for (double lon = std::ceil(northWest.longitude / gridStep) * gridStep; lon <= east; lon += gridStep) {
        const double x = camera.pointForCoordinate({0, lon}).x();
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
        const double shown = lon > 180 ? lon - 360 : lon;
        painter.drawText(QPointF(x + 2, size.height() - 3), QString::number(shown, 'f', decimals));
    }
    for (double lat = std::ceil(southEast.latitude / gridStep) * gridStep; lat <= northWest.latitude; lat += gridStep) {
        const double y = camera.pointForCoordinate({lat, camera.target().longitude}).y();
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
        painter.drawText(QPointF(2, y - 2), QString::number(lat, 'f', decimals));
    }
    painter.restore();
}
