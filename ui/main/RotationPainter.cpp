#include "ui/main/RotationPainter.h"

#include <QPainter>

#include <cmath>
#include <numbers>

void RotationPainter::turn(QPainter& painter, QPointF centre, double radians)
{
    painter.translate(centre);
    painter.rotate(radians * 180 / std::numbers::pi);
    painter.translate(-centre);
}

double RotationPainter::shortestTurn(double from, double to)
{
    constexpr double kTurn = 2 * std::numbers::pi;
    double delta = std::fmod(to - from, kTurn);
    if (delta > std::numbers::pi)
        delta -= kTurn;
    else if (delta < -std::numbers::pi)
        delta += kTurn;
    return delta;
}
