/*
 * Caches rotated renderings of a pixmap, keyed by step number. Each request first checks that
 * image, backdrop, place and step size match the cached set, and clears it if not. A miss then
 * evicts down to the budget and draws the new copy. The byte count of one copy is worked out when
 * the set changes, as all copies share one size.
 */
#include "ui/main/TurnedImages.h"

#include "ui/main/RotationPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

void TurnedImages::use(const QPixmap& image, const QPixmap& backdrop, const Place& place, double stepRadians)
{
    if (image.cacheKey() != image_ || backdrop.cacheKey() != backdrop_ || !(place == place_) ||
        stepRadians != stepRadians_) {
        copies_.clear();
        image_ = image.cacheKey();
        backdrop_ = backdrop.cacheKey();
        place_ = place;
        stepRadians_ = stepRadians;
        const double dpr = place.devicePixelRatio;
        // Four bytes a pixel: a view of 300 by 300 at a ratio of 2 counts 600 * 600 * 4 =
        // 1,440,000 bytes.
        copyBytes_ = std::size_t(std::ceil(place.pixels.width() * dpr)) *
                     std::size_t(std::ceil(place.pixels.height() * dpr)) * 4;
    }
}

const QPixmap* TurnedImages::kept(const QPixmap& image, const QPixmap& backdrop, const Place& place, double stepRadians,
                                  long step)
{
    // Even this mere lookup empties the cache when its arguments differ from the last ones.
    use(image, backdrop, place, stepRadians);
    const auto found = copies_.find(step);
    return found == copies_.end() ? nullptr : &found->second;
}

const QPixmap& TurnedImages::turned(const QPixmap& image, const QPixmap& backdrop, const Place& place,
                                    double stepRadians, long step)
{
    if (const QPixmap* copy = kept(image, backdrop, place, stepRadians, step))
        return *copy;
    // Evicting before the insertion keeps the new copy from being chosen itself. The returned
    // reference lasts until that copy is evicted or the set is cleared.
    evictFarthestFrom(step);
    return copies_.emplace(step, draw(image, backdrop, static_cast<double>(step) * stepRadians)).first->second;
}

void TurnedImages::evictFarthestFrom(long step)
{
    // Steps of another winding show the same turn: distances go round.
    const double perTurn = 2 * std::numbers::pi / stepRadians_;
    const auto away = [&](long other) {
        // With steps of one degree, 5 and 350 lie 345 apart, which is 15 the short way round.
        const double apart = std::fmod(std::fabs(static_cast<double>(other - step)), perTurn);
        return std::min(apart, perTurn - apart);
    };
    // The one extra counts the copy about to be drawn. With a budget of 10,000,000 and copies of
    // 1,440,000, six stay.
    while (!copies_.empty() && (copies_.size() + 1) * copyBytes_ > budget_) {
        const auto farthest = std::max_element(copies_.begin(), copies_.end(), [&](const auto& a, const auto& b) {
            return away(a.first) < away(b.first);
        });
        copies_.erase(farthest);
    }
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
        // Source mode overwrites the new pixmap's undefined pixels; blending is then restored so
        // the image's clear parts show the backdrop.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(0, 0, backdrop);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Set after the backdrop is drawn, which therefore stays upright and unscaled; the turn and
    // the image below are in points.
    painter.scale(place_.pixelsPerPoint, place_.pixelsPerPoint);
    const QRectF bounds(QPointF(0, 0), place_.points);
    RotationPainter::turn(painter, bounds.center(), radians);
    painter.drawPixmap(bounds, image, QRectF(image.rect()));
    return copy;
}
