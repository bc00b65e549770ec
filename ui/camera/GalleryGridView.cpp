/*
 * Shows gallery items as square tiles in a scrolling grid. Tile positions come from the index, the
 * view's width and one shared scroll offset, and hit testing uses the same positions, so it agrees
 * with what is on screen. Thumbnails are decoded when the items are set, for the tile size of that
 * moment, so the frame has to be set first.
 */
#include "ui/camera/GalleryGridView.h"

#include "media/HKFileUtility.h"
#include "ui/camera/GalleryImage.h"
#include "ui/camera/GalleryPhotoView.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kColumns = 4;
constexpr double kGap = 2;

}  // namespace

GalleryGridView::GalleryGridView(QWidget* parent) : PointView(parent) {}

void GalleryGridView::setFrame(const PointRect& frame)
{
    PointView::setFrame(frame);
    layOutTiles();
}

// Four tiles share the width less three gaps: 400 gives (400 - 6) / 4 = 98.5.
double GalleryGridView::tileSide() const { return std::max(0.0, (frame().width - (kColumns - 1) * kGap) / kColumns); }

PointRect GalleryGridView::tileFrame(std::size_t index) const
{
    const double side = tileSide();
    const auto column = double(index % kColumns);
    const auto row = double(index / kColumns);
    return {column * (side + kGap), row * (side + kGap) - offset_, side, side};
}

void GalleryGridView::setItems(const std::vector<GalleryItem>& items)
{
    for (GalleryPhotoView* tile : tiles_)
        delete tile;
    tiles_.clear();
    const double side = tileSide() * devicePixelsPerPoint();
    const QSize pixels(int(std::ceil(side)), int(std::ceil(side)));
    for (const GalleryItem& item : items) {
        auto* tile = new GalleryPhotoView(this);
        tile->setBackgroundColor(QColor(40, 40, 40));
        tile->setImage(loadGalleryImage(*HKFileUtility::getThumbNailForPath(item.path), pixels));
        tile->setShowsPlayMarker(item.kind == GalleryItem::Kind::Video);
        // Lets mouse events through to the grid, which finds the tile by position.
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        tile->show();
        tiles_.push_back(tile);
    }
    // Keeps the old scroll position as far as the new content allows, and places the new tiles.
    scrollTo(offset_);
}

void GalleryGridView::layOutTiles()
{
    for (std::size_t index = 0; index < tiles_.size(); ++index)
        tiles_[index]->setFrame(tileFrame(index));
}

void GalleryGridView::scrollTo(double offset)
{
    // Rounded up, so 9 tiles take 3 rows; with no tiles, content is -2 and the offset clamps to 0.
    const std::size_t rows = (tiles_.size() + kColumns - 1) / kColumns;
    const double content = double(rows) * (tileSide() + kGap) - kGap;
    offset_ = std::clamp(offset, 0.0, std::max(0.0, content - frame().height));
    layOutTiles();
}

void GalleryGridView::scrollToTile(std::size_t index)
{
    const PointRect tile = tileFrame(index);
    // Tile frames already have the offset taken off, so a negative y is the distance hidden above
    // the top.
    if (tile.y < 0)
        scrollTo(offset_ + tile.y);
    else if (tile.y + tile.height > frame().height)
        scrollTo(offset_ + tile.y + tile.height - frame().height);
}

std::optional<std::size_t> GalleryGridView::indexAt(QPointF point) const
{
    for (std::size_t index = 0; index < tiles_.size(); ++index) {
        const PointRect tile = tileFrame(index);
        if (QRectF(tile.x, tile.y, tile.width, tile.height).contains(point))
            return index;
    }
    return std::nullopt;
}

void GalleryGridView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120 units and moves the grid by half a tile.
    scrollTo(offset_ - event->angleDelta().y() / 120.0 * tileSide() / 2);
}

void GalleryGridView::mouseReleaseEvent(QMouseEvent* event)
{
    const auto index = indexAt(event->position() / pixelsPerPoint());
    if (index && open_)
        open_(*index);
}
