/*
 * Keeps a heading and a range, and paints the ticks and letters that HeadingStrip places from
 * these and the view's width. The range doubles as the on and off state: 0 before the first
 * heading and after a clear, 180 otherwise. Line widths, tick lengths and the font grow with the
 * app's scale factor.
 */
#include "ui/camera/CompassView.h"

#include "settings/AppManager.h"
#include "ui/camera/HeadingStrip.h"
#include "ui/kit/FontResolver.h"

#include <QPainter>

namespace {

const QColor kNorthRed(255, 0, 0);

}  // namespace

CompassView::CompassView(QWidget* parent) : PointView(parent) {}

void CompassView::setDegrees(float degrees)
{
    mRangeDegrees = 180;
    mDegrees = degrees;
    update();
}

void CompassView::clear()
{
    // Only the range is reset, so degrees() still returns the last heading.
    mRangeDegrees = 0;
    update();
}

void CompassView::paintInPoints(QPainter& painter)
{
    const auto w = float(bounds().width());
    const float m = float(bounds().height()) / 2;
    const auto s = float(AppManager::scaleFactor());
    const HeadingStrip::Marks marks = HeadingStrip::marks(mDegrees, mRangeDegrees, w);

    painter.setPen(QPen(Qt::white, 2 * s, Qt::SolidLine, Qt::FlatCap));
    for (const HeadingStrip::Tick& tick : marks.ticks) {
        // Ticks end `s` below the middle; a long one starts 12 * s above that end, so 11 * s above
        // the middle.
        painter.drawLine(QPointF(tick.x, m - s), QPointF(tick.x, m + s));
        if (tick.isLong)
            painter.drawLine(QPointF(tick.x, m + s - 12 * s), QPointF(tick.x, m + s));
    }
    painter.setFont(FontResolver::resolve({"Arial-BoldMT", 11.0 * s}, *painter.device()));
    for (const HeadingStrip::Letter& letter : marks.letters) {
        painter.setPen(letter.isNorth ? kNorthRed : QColor(Qt::white));
        // The box is 30 * s wide around letter.x, which centres the letter under its mark, and it
        // starts 3 * s below the middle, clear of the ticks.
        painter.drawText(QRectF(letter.x - 15 * s, m + 3 * s, 30 * s, 30 * s), Qt::AlignHCenter | Qt::AlignTop,
                         QString::fromStdString(letter.text));
    }
}
