#pragma once

#include "ui/camera/GalleryItem.h"

#include <cstddef>
#include <vector>

class AssetCache;

// The gallery's items and the position shown, mirroring the asset cache:
// position i is position i of its list. Opens on the last item.
class GalleryList {
public:
    explicit GalleryList(AssetCache& cache);

    const std::vector<GalleryItem>& items() const { return items_; }
    bool isEmpty() const { return items_.empty(); }
    // The position shown; 0 when the list is empty.
    std::size_t shownIndex() const { return shown_; }
    // None when the list is empty.
    const GalleryItem* shownItem() const;

    // Each false, and nothing moves, at the end it would go past.
    bool showPrevious();
    bool showNext();
    // A position past the end shows the last item.
    void show(std::size_t index);

    // Deletes the shown item from the library through the cache, then shows
    // the previous item, or the next one when there is none before it.
    // False when nothing is left to show.
    bool deleteShown();

private:
    void reload();

    AssetCache& cache_;
    std::vector<GalleryItem> items_;
    std::size_t shown_ = 0;
};
