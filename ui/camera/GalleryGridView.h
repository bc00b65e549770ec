#pragma once

#include "ui/camera/GalleryItem.h"
#include "ui/kit/PointView.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class GalleryPhotoView;

// The overview: every item's thumbnail in rows of four, in list order, a
// play marker on videos; scrolls with the wheel, and a tap on a tile opens
// its item.
class GalleryGridView : public PointView {
public:
    using Open = std::function<void(std::size_t index)>;

    explicit GalleryGridView(QWidget* parent = nullptr);

    void setFrame(const PointRect& frame) override;
    void setItems(const std::vector<GalleryItem>& items);
    void setOpenAction(Open open) { open_ = std::move(open); }

    std::size_t tileCount() const { return tiles_.size(); }
    const GalleryPhotoView* tile(std::size_t index) const { return tiles_.at(index); }
    // The tile under a point of the view's own area, if any.
    std::optional<std::size_t> indexAt(QPointF point) const;
    // Scrolls as little as needed to show the tile.
    void scrollToTile(std::size_t index);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double tileSide() const;
    PointRect tileFrame(std::size_t index) const;
    void scrollTo(double offset);
    void layOutTiles();

    std::vector<GalleryPhotoView*> tiles_;
    double offset_ = 0;
    Open open_;
};
