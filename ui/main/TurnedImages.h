#pragma once

#include <QPixmap>
#include <QSize>

#include <cstddef>
#include <map>

// Turned copies of one image, drawn once at the screen's pixels and kept,
// one for each whole number of steps of a turn, within a budget of bytes.
//
// Beyond the budget the copies farthest round the circle from the step
// asked for last go first, so what stays is the neighbourhood of the
// heading shown: a hand that sways about it finds its turns kept, and a
// walk that drifts round leaves its old headings behind. A copy over a
// backdrop is in the screen's opaque format, which Qt blits as whole rows;
// one with an alpha channel it blends span by span. A copy holds what a
// view of `Place` draws when it turns the image, stretched over its bounds,
// about their centre: drawn unturned over that view, it puts the same
// pixels there.
class TurnedImages {
public:
    struct Place {
        QSize pixels;  // the view's size
        double devicePixelRatio = 1;
        QSizeF points;  // the view's bounds
        double pixelsPerPoint = 1;
        bool operator==(const Place&) const = default;
    };

    explicit TurnedImages(std::size_t budgetBytes) : budget_(budgetBytes) {}

    // `image` turned by `step` times `stepRadians`, clockwise, over
    // `backdrop` (of the place's size, or none). Another image, backdrop,
    // place or step size drops every copy kept before. A copy larger than
    // the whole budget is kept alone.
    const QPixmap& turned(const QPixmap& image, const QPixmap& backdrop, const Place& place, double stepRadians,
                          long step);

    // The copy of `step` if one is kept, drawing none; null otherwise.
    const QPixmap* kept(const QPixmap& image, const QPixmap& backdrop, const Place& place, double stepRadians,
                        long step);

    std::size_t count() const { return copies_.size(); }
    std::size_t keptBytes() const { return copies_.size() * copyBytes_; }

private:
    // Drops the copies kept for another image, backdrop, place or step size.
    void use(const QPixmap& image, const QPixmap& backdrop, const Place& place, double stepRadians);
    // Makes room for one more copy near `step`.
    void evictFarthestFrom(long step);
    QPixmap draw(const QPixmap& image, const QPixmap& backdrop, double radians) const;

    std::size_t budget_;
    qint64 image_ = 0;
    qint64 backdrop_ = 0;
    Place place_;
    double stepRadians_ = 0;
    std::size_t copyBytes_ = 0;
    // By step.
    std::map<long, QPixmap> copies_;
};
