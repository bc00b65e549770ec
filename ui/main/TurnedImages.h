#pragma once

#include <QCache>
#include <QPixmap>
#include <QSize>

#include <cstddef>

// Turned copies of one image, drawn once at the screen's pixels and kept,
// one for each whole number of steps of a turn.
//
// Beyond a budget of bytes the copy drawn longest ago goes first. A copy
// over a backdrop is in the screen's opaque format, which Qt blits as whole
// rows; one with an alpha channel it blends span by span. A copy holds what a view of `Place`
// draws when it turns the image, stretched over its bounds, about their
// centre: drawn unturned over that view, it puts the same pixels there.
class TurnedImages {
public:
    struct Place {
        QSize pixels;  // the view's size
        double devicePixelRatio = 1;
        QSizeF points;  // the view's bounds
        double pixelsPerPoint = 1;
        bool operator==(const Place&) const = default;
    };

    explicit TurnedImages(std::size_t budgetBytes) : copies_(qsizetype(budgetBytes)) {}

    // `image` turned by `step` times `stepRadians`, clockwise, over
    // `backdrop` (of the place's size, or none). Another image, backdrop,
    // place or step size drops every copy kept before.
    const QPixmap& turned(const QPixmap& image, const QPixmap& backdrop, const Place& place, double stepRadians,
                          long step);

    // The copy of `step` if one is kept, drawing none; null otherwise.
    const QPixmap* kept(const QPixmap& image, const QPixmap& backdrop, const Place& place, double stepRadians,
                        long step);

    std::size_t count() const { return std::size_t(copies_.size()); }

private:
    // Drops the copies kept for another image, backdrop, place or step size.
    void use(const QPixmap& image, const QPixmap& backdrop, const Place& place, double stepRadians);
    QPixmap draw(const QPixmap& image, const QPixmap& backdrop, double radians) const;

    qint64 image_ = 0;
    qint64 backdrop_ = 0;
    Place place_;
    double stepRadians_ = 0;
    // By step, each costing its bytes.
    QCache<long, QPixmap> copies_;
};
