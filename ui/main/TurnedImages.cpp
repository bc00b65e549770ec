#include "ui/main/TurnedImages.h"

#include "ui/main/RotationPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void TurnedImages::use(const QPixmap& image, const QPixmap& backdrop, const Place& place, double stepRadians)
{
    if (image.cacheKey() != image_ || backdrop.cacheKey() != backdrop_ || !(place == place_) ||
        stepRadians != stepRadians_) {
        copies_.clear();
        image_ = image.cacheKey();
        backdrop_ = backdrop.cacheKey();
        place_ = place;
        stepRadians_ = stepRadians;
    }
}

const QPixmap* TurnedImages::kept(const QPixmap& image, const QPixmap& backdrop, const Place& place,
                                  double stepRadians, long step)
{
    use(image, backdrop, place, stepRadians);
    return copies_.object(step);
}

const QPixmap& TurnedImages::turned(const QPixmap& image, const QPixmap& backdrop, const Place& place,
                                    double stepRadians, long step)
{
    if (const QPixmap* copy = kept(image, backdrop, place, stepRadians, step))
        return *copy;
    const double dpr = place.devicePixelRatio;
    const qsizetype bytes =
        qsizetype(std::ceil(place.pixels.width() * dpr)) * qsizetype(std::ceil(place.pixels.height() * dpr)) * 4;
    // A copy over the budget is kept alone.
    copies_.insert(step, new QPixmap(draw(image, backdrop, static_cast<double>(step) * stepRadians)),
                   std::min(bytes, copies_.maxCost()));
    return *copies_.object(step);
}

// As the view paints: the screen's scale on top of the device's.
QPixmap TurnedImages::draw(const QPixmap& image, const QPixmap& backdrop, double radians) const
{
    QPixmap copy(place_.pixels * place_.devicePixelRatio);
    copy.setDevicePixelRatio(place_.devicePixelRatio);
    // Over a backdrop the copy stays in the screen's opaque format, which Qt
    // blits as whole rows; a copy with an alpha channel it blends span by span.
    if (backdrop.isNull())
        copy.fill(Qt::transparent);
    QPainter painter(&copy);
    if (!backdrop.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(0, 0, backdrop);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(place_.pixelsPerPoint, place_.pixelsPerPoint);
    const QRectF bounds(QPointF(0, 0), place_.points);
    RotationPainter::turn(painter, bounds.center(), radians);
    painter.drawPixmap(bounds, image, QRectF(image.rect()));
    return copy;
}
