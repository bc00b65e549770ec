/*
 * Draws a small panel that asks for a figure-eight movement, with a counter and a bar when there
 * is a goal to count towards. Positions are design points multiplied by one scale, applied to the
 * labels in the constructor and to the shapes at paint time. setProgress() keeps the share done in
 * progress_, which paintInPoints() reads; while it is empty, the figure is drawn without the bar.
 */
#include "ui/main/CalibrationOverlay.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Design size: 260 by 92 points.
constexpr QRectF kFigure{12, 18, 56, 34};
constexpr QRectF kBar{14, 70, 186, 6};

PointLabel* text(QWidget* parent, double s, PointRect design, const char* font, double size, const QString& words)
{
    // The parent widget owns the label, so the overlay can keep plain pointers without deleting
    // them.
    auto* label = new PointLabel(parent);
    label->setFrame({design.x * s, design.y * s, design.width * s, design.height * s});
    label->setViewFont({font, size * s});
    label->setTextColor(Qt::white);
    label->setText(words);
    return label;
}

QRectF scaled(const QRectF& design, double s)
{
    return {design.x() * s, design.y() * s, design.width() * s, design.height() * s};
}

// A lemniscate of Bernoulli filling `box`.
QPainterPath figureEight(const QRectF& box)
{
    QPainterPath path;
    constexpr int kSteps = 72;
    // Steps 0 and 72 both fall on the middle of the right edge, which closes the curve. Step 36 is
    // at the left edge, and the line crosses the centre at steps 18 and 54.
    for (int step = 0; step <= kSteps; ++step) {
        const double t = 2 * std::numbers::pi * step / kSteps;
        const double d = 1 + std::sin(t) * std::sin(t);
        const QPointF point(box.center().x() + box.width() / 2 * std::cos(t) / d,
                            box.center().y() + box.height() * std::sin(t) * std::cos(t) / d);
        if (step == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

}  // namespace

CalibrationOverlay::CalibrationOverlay(double scale, QWidget* parent)
    : PointView(parent),
      scale_(scale),
      title_(text(this, scale, {78, 10, 172, 16}, "Arial-BoldMT", 11, "CALIBRATE THE COMPASS")),
      message_(text(this, scale, {78, 28, 172, 30}, "ArialMT", 10, "Move the device in a figure eight.")),
      count_(text(this, scale, {204, 64, 48, 18}, "Arial-BoldMT", 10, {}))
{
    message_->setNumberOfLines(2);
    count_->setTextAlignment(Qt::AlignRight);
    setBackgroundColor(QColor(0, 0, 0, 200));
    setBorderColor(QColor(255, 255, 255, 70));
    setBorderWidth(1);
    setCornerRadius(10 * scale);
    // Mouse events pass through the panel to the widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CalibrationOverlay::setProgress(int seen, int wanted)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. 7
    // seen of 5 wanted count as 5.
    const int done = std::clamp(seen, 0, std::max(wanted, 0));
    std::optional<double> part;
    if (wanted > 0)
        part = done / static_cast<double>(wanted);
    count_->setText(wanted > 0 ? QString("%1/%2").arg(done).arg(wanted) : QString());
    // The text is set before this check because different counts can share a fraction: 1/2 and 2/4
    // both give 0.5, so the bar stays as it is but the text changes.
    if (part == progress_)
        return;
    progress_ = part;
    update();
}

void CalibrationOverlay::paintInPoints(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2 * scale_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(figureEight(scaled(kFigure, scale_)));
    if (!progress_)
        return;
    const QRectF bar = scaled(kBar, scale_);
    // Half the height as radius gives the bar fully round ends.
    const double radius = bar.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawRoundedRect(bar, radius, radius);
    painter.setBrush(QColor(255, 196, 0));
    // At scale 1 with 3 of 12 done, the filled part is 186 * 0.25 = 46.5 points wide, drawn over
    // the full-width track.
    painter.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(bar.width() * *progress_, bar.height())), radius, radius);
}
