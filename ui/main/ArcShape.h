#pragma once

#include <QColor>
#include <QPointF>

// The arc layer of the compass tab: an arc of a circle of centre (radius,
// radius) in the layer, placed at `position` in its view.
struct ArcShape {
    double radius = 0;
    double startRadians = 0;
    double endRadians = 0;
    bool clockwise = false;
    QPointF position;
    QColor fillColor = Qt::transparent;
    QColor strokeColor = Qt::red;
    double lineWidth = 1;

    friend bool operator==(const ArcShape&, const ArcShape&) = default;
};
